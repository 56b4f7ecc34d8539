#pragma once
// The transfer effects: each procedure draws one frame of the change from the picture a display
// already holds to a new picture of the same size, for a progress from 0 to 100. The table names
// them in the order of TVynEffect (VfeNone has no entry).
//
// Every procedure draws nothing for a missing or empty bitmap, pictures of different sizes or an
// empty rectangle; the shaped ones also for a Step too small to give a cell of one pixel. None of
// them reads or writes outside its bitmaps.

#include "platform/gfx/GR32.h"
#include "vynui/core/VynUICore.h"

#include <array>

// Display holds the old picture and receives the frame; Image is the new picture; Rect is the
// part of the display the effect covers (the display's bounds); Step is the grain of the shaped
// effects; Progress runs from 0 (old picture) to 100 (new picture).
using TEffectProc = void (*)(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                             Integer Progress);

struct TVynEffectEntry {
    const char* Name; // the display name
    TEffectProc Proc;
};

constexpr size_t VynEffectCount = 26;
// Indexed by the effect's ordinal minus one.
extern const std::array<TVynEffectEntry, VynEffectCount> VynEffectTable;
// The entry of an effect; nullptr for VfeNone and values beyond the table.
const TVynEffectEntry* VynEffectEntry(TVynEffect Effect);

// The sizes a frame is drawn with: the rectangle's width and height, the revealed width and height
// for the progress (both from the larger side, so they keep the rectangle's proportions) and the
// cell of the shaped effects.
struct TVynEffectSizes {
    Integer W = 0, H = 0;
    Integer wp = 0, hp = 0;
    Integer Cell = 0;
};
TVynEffectSizes VynEffectSizes(const TRect& Rect, Integer Step, Integer Progress);

// The effects, in table order.
void EffectUnrollLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                      Integer Progress);
void EffectUnrollRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                       Integer Progress);
void EffectUnrollTop(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectUnrollBottom(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                        Integer Progress);
void EffectSlideInLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                       Integer Progress);
void EffectSlideInRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                        Integer Progress);
void EffectSlideInTop(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                      Integer Progress);
void EffectSlideInBottom(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress);
void EffectPushLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectPushRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectPushUp(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectPushDown(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectPivotTopLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                        Integer Progress);
void EffectPivotBottomLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                           Integer Progress);
void EffectPivotTopRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress);
void EffectPivotBottomRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                            Integer Progress);
void EffectFade(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectRectShred(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress);
void EffectSweepClockwise(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                          Integer Progress);
void EffectRandomSquares(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress);
void EffectRectRotational(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                          Integer Progress);
void EffectTriangleShred(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress);
void EffectSpeckleFromLeftEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                               Integer Progress);
void EffectSpeckleFromRightEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                                Integer Progress);
void EffectSpeckleFromTopEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                              Integer Progress);
void EffectSpeckleFromBottomEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                                 Integer Progress);

// The generator behind the random squares and the speckled edges, shared by all effects: the
// random squares seed it with the rectangle's area every frame, the speckles never do.
void VynEffectRandSeed(Cardinal Seed);
// A number from 0 to Range - 1 (0 when Range is below 1).
Integer VynEffectRandom(Integer Range);
