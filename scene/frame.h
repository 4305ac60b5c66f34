// The frame cycle: clear, set the camera, draw the grass and the letter, present, and
// advance the animation by one degree.
#pragma once

void draw_frame();
