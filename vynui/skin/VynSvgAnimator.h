#pragma once
// The animation clock of SVG documents. The renderer draws a still document, so we play the
// animations ourselves: SMIL's animate, animateColor, set and animateTransform, and CSS keyframes on
// elements picked by simple selectors, applied at a moment to our own copy of the document, whose
// text then goes to the renderer.

#include "platform/rtl/Types.h"

#include <memory>

class TVynSvgAnimator {
public:
    TVynSvgAnimator();
    ~TVynSvgAnimator();
    TVynSvgAnimator(const TVynSvgAnimator&) = delete;
    TVynSvgAnimator& operator=(const TVynSvgAnimator&) = delete;

    // Reads the document and its animations; false (and nothing held) when it is not XML with an
    // svg root element.
    bool Load(const String& Xml);
    // The document holds SMIL animation elements or CSS animations, those we leave still included
    // (motion along a path, selectors we do not match).
    bool HasAnimations() const;
    // Some animation is played, so the text changes with the time.
    bool Animates() const;
    // The document's text with every animation applied at T milliseconds of its clock.
    String TextAt(double T);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
