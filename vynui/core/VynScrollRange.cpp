#include "vynui/core/VynScrollRange.h"

#include "platform/ui/Messages.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynBaseCom.h"

#include <algorithm>

Integer TVynScrollRange::Clamp(Integer Pos) const {
    if (Pos > MaxPos()) Pos = MaxPos();
    if (Pos < Min) Pos = Min;
    return Pos;
}

Integer TVynScrollRange::SliderLength(Integer TrackLength) const {
    const Integer thumb = GetSystemMetrics(SM_CYVTHUMB);
    Integer len = thumb;
    if (PageSize != 0) {
        len = VynRound(double(TrackLength) * PageSize / double(Max - Min + 1));
        len = std::max(len, 3 * thumb / 2);
    }
    return len >= TrackLength ? 0 : len;
}

Integer TVynScrollRange::SliderStart(Integer TrackStart, Integer TrackLength, Integer Length) const {
    const Integer steps = Steps();
    if (Max - Min - PageSize < 0 || steps < 1) return TrackStart;
    if (Position > MaxPos()) return TrackStart + TrackLength - Length;
    return TrackStart + VynRound(double(TrackLength - Length) * (Position - Min) / steps);
}

Integer TVynScrollRange::PositionOfCoord(Integer Coord, Integer TrackStart, Integer TrackLength,
                                         Integer Length) const {
    const Integer steps = Steps();
    if (TrackLength == Length || steps < 1) return Min;
    const double ratio = std::clamp(double(Coord - TrackStart) / double(TrackLength - Length), 0.0, 1.0);
    return Clamp(VynRound(ratio * steps) + Min);
}

std::optional<Integer> TVynScrollRange::KeyPosition(Word Key, Integer LargeChange) const {
    const Integer page = PageSize > 0 ? PageSize : LargeChange;
    switch (Key) {
    case VK_PRIOR:
        return Clamp(Position - page);
    case VK_NEXT:
        return Clamp(Position + page);
    case VK_END:
        return Clamp(Max);
    case VK_HOME:
        return Clamp(Min);
    case VK_LEFT:
    case VK_UP:
        return Clamp(Position - LargeChange);
    case VK_RIGHT:
    case VK_DOWN:
        return Clamp(Position + LargeChange);
    default:
        return std::nullopt;
    }
}

Integer TVynScrollRange::WheelPosition(Integer WheelDelta, Integer Change) const {
    const Integer step = Change == 0 ? WheelDelta : WheelDelta > 0 ? Change : WheelDelta < 0 ? -Change : 0;
    return Clamp(Position - step);
}

Integer VynScrollPartCell(Integer StateCount, bool Disabled, bool Over, bool Down) {
    if (Disabled && StateCount == 4) return 3;
    if (Down && StateCount > 2) return 2;
    if (Over && StateCount > 1) return 1;
    return 0;
}

Cardinal VynScrollRepeatDelayMs() {
    Integer d = 1;
    SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &d);
    return Cardinal((d + 1) * 200);
}

Cardinal VynScrollRepeatIntervalMs() {
    Integer s = 31;
    SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &s);
    return Cardinal(std::max(1, VynRound(1000.0 / ((s + 1) * 2.3))));
}
