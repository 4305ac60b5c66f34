// Runs the program's own functions headless: a window of the program's window
// procedure on SDL's dummy driver, the program's device setup with presentation
// immediate, and the scene state back at its start for every test.
#pragma once

#include "app/window_procedure.h"
#include "capture/headless_program.h"
#include "capture/png_io.h"
#include "graphics/device.h"
#include "recording_device.h"

#include <gtest/gtest.h>

#include <optional>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a recording device in front of the program's device.
    RecordingDevice& record();
    // Dispatches every waiting message to the window procedure, as the program's loop does.
    void dispatch_messages();
    // The 800 x 600 back buffer, read back through the device.
    Image back_buffer();
    // The projection's aspect ratio: its y scale over its x scale.
    float projection_aspect();

    std::optional<HeadlessProgram> program;
    HWND window = nullptr;
    RecordingDevice* recorder = nullptr;
};

// Resets the program's scene state to its start.
void reset_scene_state();

// Where the camera puts a point of the world on the 800 x 600 back buffer.
POINT project_to_screen(const D3DXVECTOR3& point);
