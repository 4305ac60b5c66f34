// The scene state: the camera's eye offsets, moved by the keys, the animation angle,
// advanced once a frame, and the edge length of every box.
#pragma once

extern float eyeOffsetX;
extern float eyeOffsetY;
extern float eyeOffsetZ;
extern float angle; // degrees, whole values 0 to 359
extern float boxSize;

// pi / 180 in single precision.
inline constexpr float kDegreesToRadians = 0.01745329238474369f;
