// The letter F of nine wire boxes: a stem of five, two arms of two that revolve about
// the stem, their outer boxes tumbling, the red middle box spinning the other way.
#pragma once

// Expects the scene open, the view set and the matrix stack's top the identity.
void draw_letter();
