// Time-driven transitions drawn straight onto a window DC: slides, the 32-step cross-fade, and the
// progress function of the other animations. Each runs to its end inside the call without pumping
// messages and always leaves the exact new picture on the DC.
#pragma once

#include "common/gfx/VekSurface.h"

// Called before each blended frame of a cross-fade (steps is 32); its result is ignored.
typedef HRESULT (*VekFadeStepProc)(CVekSurface* newPicture, RECT* newRect, void* context, int step,
                                   int steps);

HRESULT SlideInFromLeft(HDC dc, CVekSurface* picture, double ms);
HRESULT SlideInFromRight(HDC dc, CVekSurface* picture, double ms);
HRESULT CrossFade(HDC dc, RECT* dest, CVekSurface* oldPicture, RECT* oldRect, CVekSurface* newPicture,
                  RECT* newRect, double ms, VekFadeStepProc stepProc, void* context);
HRESULT CrossFadeScreen(HDC dc, CVekSurface* picture, double ms, VekFadeStepProc stepProc, void* context);
int AnimationProgress(DWORD* startTick, int total, double ms);

// One slide frame at position k (0..width) built in the work buffer from the old screen and the picture.
void ComposeSlideFrame(CVekSurface* work, const CVekSurface* oldScreen, const CVekSurface* picture, int k,
                       BOOL fromLeft);
// One fade frame at step k of 32: work (0, 0) and on takes the blend of the two rectangles' pixels, for
// the block that lies inside all three surfaces; the block is returned in work coordinates.
RECT ComposeFadeFrame(CVekSurface* work, const CVekSurface* oldPicture, const RECT& oldRect,
                      const CVekSurface* newPicture, const RECT& newRect, int k);
