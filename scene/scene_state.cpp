/*
 * Sets the scene's starting state: zero offsets put the eye at (3, 3, -20).
 */
#include "scene/scene_state.h"

float eyeOffsetX = 0.0f;
float eyeOffsetY = 0.0f;
float eyeOffsetZ = 0.0f;
float angle = 0.0f;
float boxSize = 1.0f;
