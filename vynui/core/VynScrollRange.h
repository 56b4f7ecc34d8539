#pragma once
// The value rules, slider geometry, key and wheel steps that every scroll bar of the toolkit
// follows (the virtual bars of scrollable controls and the stand-alone control alike), and how
// fast a held part repeats. A bar's values are Min..Max with a page of PageSize; the last page
// starts at MaxPos, so positions stay within Min..MaxPos.

#include "platform/rtl/Types.h"

#include <optional>

struct TVynScrollRange {
    Integer Min = 0;
    Integer Max = 100;
    Integer PageSize = 1;
    Integer Position = 0;

    // The highest position: the last page ends at Max.
    Integer MaxPos() const { return Max - PageSize + 1; }
    // Pos limited to Min..MaxPos. MaxPos is tested first: with a page larger than the range, Min
    // wins.
    Integer Clamp(Integer Pos) const;
    // The positions the slider travels over; below 1 it cannot move.
    Integer Steps() const { return Max - Min - PageSize + (PageSize != 0 ? 1 : 0); }

    // Slider length on a track of TrackLength pixels: the page's share of the track, at least one
    // and a half system thumbs (one thumb without a page); 0 (no slider) when that does not fit.
    Integer SliderLength(Integer TrackLength) const;
    // Where a slider of Length starts for Position.
    Integer SliderStart(Integer TrackStart, Integer TrackLength, Integer Length) const;
    // The position a slider starting at Coord stands for, within Min..MaxPos; Min when the slider
    // cannot move.
    Integer PositionOfCoord(Integer Coord, Integer TrackStart, Integer TrackLength, Integer Length) const;

    // Where a key takes the position, limited: a page for Page Up and Down (LargeChange without a
    // page), the ends for Home and End, LargeChange for the arrows; none for any other key.
    std::optional<Integer> KeyPosition(Word Key, Integer LargeChange) const;
    // Where a wheel turn takes it, limited: Change against the turn's direction, or the turn's own
    // delta when Change is 0.
    Integer WheelPosition(Integer WheelDelta, Integer Change) const;
};

// A rectangle given along and across a bar.
inline TRect VynBarRect(bool Vertical, Integer AlongStart, Integer AlongEnd, Integer AcrossStart,
                        Integer AcrossEnd) {
    return Vertical ? TRect{AcrossStart, AlongStart, AcrossEnd, AlongEnd}
                    : TRect{AlongStart, AcrossStart, AlongEnd, AcrossEnd};
}

// The state cell of a skinned bar part: disabled (only a 4-cell picture has one), pressed, hovered,
// else normal, each only when the picture holds that many cells.
Integer VynScrollPartCell(Integer StateCount, bool Disabled, bool Over, bool Down);
// The track's cell: the second of a 2-cell picture while disabled, else the first.
inline Integer VynScrollBackCell(Integer StateCount, bool Disabled) {
    return Disabled && StateCount == 2 ? 1 : 0;
}

// A held button or page area steps at once, again after the keyboard delay, then at the keyboard
// repeat rate, as a held key would.
Cardinal VynScrollRepeatDelayMs();
Cardinal VynScrollRepeatIntervalMs();
