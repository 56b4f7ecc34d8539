#pragma once
// Resamplers a bitmap stretches with, chosen by class name like the toolkit does.

#include "platform/gfx/GR32.h"

#include <memory>
#include <vector>

enum TResamplerKind { rkNearest, rkLinear, rkDraft };

class TCustomResampler {
public:
    virtual ~TCustomResampler() = default;
    virtual const char* ClassName() const = 0;
    virtual TResamplerKind Kind() const = 0;
    virtual std::unique_ptr<TCustomResampler> Clone() const = 0;
};

// The pixel whose centre is nearest.
class TNearestResampler : public TCustomResampler {
public:
    const char* ClassName() const override { return "TNearestResampler"; }
    TResamplerKind Kind() const override { return rkNearest; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TNearestResampler>(); }
};

// Bilinear between the four nearest pixel centres (alpha-weighted, so transparent pixels do not
// darken their neighbours).
class TLinearResampler : public TCustomResampler {
public:
    const char* ClassName() const override { return "TLinearResampler"; }
    TResamplerKind Kind() const override { return rkLinear; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TLinearResampler>(); }
};

// Fast: a box average of the covered source pixels when shrinking, bilinear when enlarging.
class TDraftResampler : public TCustomResampler {
public:
    const char* ClassName() const override { return "TDraftResampler"; }
    TResamplerKind Kind() const override { return rkDraft; }
    std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TDraftResampler>(); }
};

// The registered class names in registration order (nearest, linear, draft).
const std::vector<String>& ResamplerList();
// A new resampler of that class; nullptr for an unknown name.
std::unique_ptr<TCustomResampler> CreateResampler(const String& ClassName);

// Stretches SrcRect of Src into DstRect of Dst with the given resampler, composing by Src's modes,
// within Dst's ClipRect. A DstRect with Right < Left or Bottom < Top is drawn mirrored.
void StretchTransfer(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, const TRect& SrcRect,
                     TResamplerKind Kind);
// The whole of an opaque Src stretched into DstRect of Dst (clipped by Dst's ClipRect) and copied
// there, pixel for pixel what StretchTransfer copies of it with the same resampler (the draft one
// bilinear where either side grows), only faster: the channels are averaged as they are, so a
// translucent Src comes out unlike StretchTransfer's. DstRect is never mirrored.
void StretchOpaque(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, TResamplerKind Kind);
// Samples Src at a fractional position (pixel centres at x + 0.5) with the resampler's filter;
// outside the bitmap gives OuterColor.
TColor32 SampleBitmap(const TBitmap32& Src, float X, float Y, TResamplerKind Kind);
