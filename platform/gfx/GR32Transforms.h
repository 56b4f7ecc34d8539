#pragma once
// Geometric transformations of a bitmap into another: affine (rotate, scale, translate, skew) and
// the bloat warp, sampled with the source's resampler and composed by the source's modes.

#include "platform/gfx/GR32.h"

using TFloatMatrix = float[3][3];

class TTransformation {
public:
    virtual ~TTransformation() = default;
    // The part of the source that is transformed (default: the whole source).
    TFloatRect SrcRect() const { return FSrcRect; }
    void SetSrcRect(const TFloatRect& R) { FSrcRect = R; }
    virtual TFloatPoint Transform(const TFloatPoint& P) const = 0;
    virtual TFloatPoint ReverseTransform(const TFloatPoint& P) const = 0;
    // Destination bounds of SrcRect (rounded outward).
    virtual TRect GetTransformedBounds() const;

protected:
    TFloatRect FSrcRect;
};

// Operations apply after the ones before (Translate then Rotate rotates the moved picture).
class TAffineTransformation : public TTransformation {
public:
    TAffineTransformation() { Clear(); }
    void Clear();
    void Translate(float Dx, float Dy);
    void Scale(float Sx, float Sy);
    void Scale(float S) { Scale(S, S); }
    // Angle in degrees, counter-clockwise on the screen, about (Cx, Cy).
    void Rotate(float Cx, float Cy, float Alpha);
    void Rotate(float Alpha) { Rotate(0, 0, Alpha); }
    void Skew(float Fx, float Fy);
    const float (&Matrix() const)[3][3] { return FMatrix; }
    TFloatPoint Transform(const TFloatPoint& P) const override;
    TFloatPoint ReverseTransform(const TFloatPoint& P) const override;

private:
    void Multiply(const float M[3][3]);
    float FMatrix[3][3];
};

// Bulges (power > 0) or pinches (power < 0) the picture, strongest in its middle; zero at the edges.
class TBloatTransformation : public TTransformation {
public:
    float BloatPower() const { return FBloatPower; }
    void SetBloatPower(float v) { FBloatPower = v; }
    TFloatPoint Transform(const TFloatPoint& P) const override;
    TFloatPoint ReverseTransform(const TFloatPoint& P) const override;
    TRect GetTransformedBounds() const override;

private:
    float FBloatPower = 0.3f;
};

// Every destination pixel (within Dst's ClipRect and the transformed bounds) samples Src at the
// reverse-transformed position of its centre; samples outside SrcRect are skipped. An unset
// (empty) SrcRect is set to the whole source first.
void Transform(TBitmap32& Dst, const TBitmap32& Src, TTransformation& T);
