// The presentation parameters of the devices that tests, the fuzzer and the benchmarks
// make for themselves: the program's own (windowed 800 x 600 X8R8G8B8 with a D16 depth
// buffer), but presenting immediately, so nothing waits for a display refresh.
#pragma once

#include "d3d9/d3d9.h"
#include "scene.h"

inline D3DPRESENT_PARAMETERS immediate_presentation(HWND window)
{
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = scene::kBackBufferWidth;
    pp.BackBufferHeight = scene::kBackBufferHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}
