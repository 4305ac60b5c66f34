// Stands in for the Direct3D 9 runtime (d3d9.h, d3d9types.h) with a software device:
// a line rasterizer into an X8R8G8B8 back buffer with a 16-bit depth buffer, presented
// into the client area of the device window.
// Implements: Direct3DCreate9, IDirect3D9::CreateDevice, and on the device SetRenderState,
// GetRenderState, CreateVertexBuffer, Clear, BeginScene, EndScene, SetFVF, GetFVF,
// SetTransform, GetTransform, GetViewport, SetStreamSource, DrawPrimitive (LINELIST,
// LINESTRIP), Present, GetBackBuffer, TestCooperativeLevel, Reset; IDirect3DVertexBuffer9 Lock,
// Unlock, GetDesc; IDirect3DSurface9 GetDesc, LockRect, UnlockRect. Anything else returns
// D3DERR_INVALIDCALL.
#pragma once

#include "win32/types.h"

#define STDMETHODCALLTYPE

// Declares the constants, plain structs and abstract interfaces that callers compile against, with
// the behaviour left to implementing classes such as Device and VertexBuffer. Control starts at
// Direct3DCreate9, passes through CreateDevice to a device, and from there to vertex buffers and
// the back buffer surface; the device methods report by HRESULT and hand results back through
// pointer arguments. A typical frame is Clear, BeginScene, state and draw calls, EndScene,
// Present. The numbers and field orders are the platform's, so renumbering or reordering them
// would break callers that rely on them.
inline constexpr UINT D3D_SDK_VERSION = 32;

// Result codes.
inline constexpr HRESULT D3D_OK = 0;
// The top bit marks failure, so the literals exceed a signed 32-bit range and need the cast; the
// results are negative, while D3D_OK is 0.
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
// On the platform DEVICELOST means that Reset cannot succeed yet, and DEVICENOTRESET that the
// caller may now call it.
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);

using D3DCOLOR = DWORD;

inline constexpr UINT D3DADAPTER_DEFAULT = 0;

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_D16 = 80,
    D3DFMT_D24S8 = 75,
    D3DFMT_VERTEXDATA = 100,
};

enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VERTEXBUFFER = 6,
};

enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };

// The count passed to DrawPrimitive is of primitives, not vertices: three lines read 6 vertices as
// a LINELIST but 4 as a LINESTRIP, where neighbours share one.
enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// The values are sparse, so they cannot index a small array; the device keeps three separate
// matrices and finds the one meant through transform_slot.
enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_WORLD = 256,
};

// The fixed underlying type lets a caller cast any DWORD to this enum with a defined result, which
// the device relies on to keep states not listed here.
enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_LASTPIXEL = 16,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
};

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The new depth is compared with the stored one: at equal depths LESSEQUAL passes and LESS fails.
// Less one, each value is a set of bits, 1 for less, 2 for equal, 4 for greater: LESSEQUAL is 4 -
// 1 = 3 = 1 + 2.
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

// Vertex format codes.
inline constexpr DWORD D3DFVF_XYZ = 0x002;
// Format codes combine by OR, and the fields lie in the vertex in a fixed order, position before
// colour: XYZ | DIFFUSE is 0x042, three floats and a 32-bit colour, 16 bytes.
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;

// Clear flags.
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
// Clear knows this flag but refuses it, and the whole call with it: flags of 0x7 return
// D3DERR_INVALIDCALL before the colour or depth is touched.
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// CreateDevice behaviour flags.
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// Presentation intervals.
inline constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
inline constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
inline constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Lock flags.
inline constexpr DWORD D3DLOCK_READONLY = 0x00000010;
// On the platform DISCARD gives up the buffer's old contents, while NOOVERWRITE promises to leave
// alone the vertices that earlier draws use.
inline constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
inline constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic" // the platform's layout: an anonymous struct in a union
#endif
// Both views share the same 16 floats, row by row; names count from 1 and indices from 0, so _41
// is m[3][0]. Vectors are rows multiplied from the left, which puts a translation in _41, _42 and
// _43.
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Signed, so a rectangle may start outside the target: Clear cuts x1 = -5, x2 = 10 to columns 0 to
// 9, and skips a rectangle left empty.
struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// The device interface has GetViewport but no setter, so callers can read this but not change it.
struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which callers must use instead of width times 4. With a
    // pitch of 2560, the 32-bit pixel (3, 2) is at byte 2 * 2560 + 3 * 4 = 5132.
    INT Pitch;
    void* pBits;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

// The reference-counted base of every interface. Release returns the new count and
// destroys the object when it reaches zero.
struct IUnknown {
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, which
    // leaves Release as the way for callers to let go of an object.
    ~IUnknown() = default;
};

// Declared ahead because the interfaces below name one another in pointer parameters before their
// definitions.
struct IDirect3DDevice9;
struct IDirect3DVertexBuffer9;
struct IDirect3DSurface9;

struct IDirect3D9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType,
                                                   HWND focusWindow, DWORD behaviorFlags,
                                                   D3DPRESENT_PARAMETERS* presentationParameters,
                                                   IDirect3DDevice9** returnedDevice) = 0;

protected:
    ~IDirect3D9() = default;
};

struct IDirect3DDevice9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* presentationParameters) = 0;
    // On the platform the surface comes back with a reference added, which the caller must
    // Release, and must do so before Reset.
    virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer,
                                                    D3DBACKBUFFER_TYPE type,
                                                    IDirect3DSurface9** surface) = 0;
    virtual HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect,
                                              HWND destWindowOverride,
                                              const RGNDATA* dirtyRegion) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                         D3DPOOL pool,
                                                         IDirect3DVertexBuffer9** vertexBuffer,
                                                         HANDLE* sharedHandle) = 0;
    virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
    // A count of 0 goes with null rects and clears the whole target; a mismatch is refused. z must
    // be within 0 to 1 even when only the colour is cleared, and NaN fails that check too.
    virtual HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags,
                                            D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                                   const D3DMATRIX* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state,
                                                   D3DMATRIX* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) = 0;
    // startVertex counts in strides from the stream's offset: with offset 32, stride 16 and
    // startVertex 2, reading begins at byte 32 + 2 * 16 = 64.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE primitiveType,
                                                    UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber,
                                                      IDirect3DVertexBuffer9* streamData,
                                                      UINT offsetInBytes, UINT stride) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

struct IDirect3DVertexBuffer9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, void** data,
                                           DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};

struct IDirect3DSurface9 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) = 0;
    // Recorded drawing is finished before the pixels are handed out, and while the lock is open
    // later calls are drawn at once, so holding it long gives up the gain of batching.
    virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                               DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;

protected:
    ~IDirect3DSurface9() = default;
};

using LPDIRECT3D9 = IDirect3D9*;
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;

// Returns a new Direct3D object, or null unless sdkVersion is D3D_SDK_VERSION.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion);
