/*
 * Measures the window up to 20 times, 100 ms apart, until its frame and inside are both known and
 * the whole is centred; failing that, the result describes the last readings.
 */
#include "Centring.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace zentu::e2e {

testing::AssertionResult centredOnTheScreen(XScreen &screen, unsigned long window) {
    long dx = 0, dy = 0;
    std::optional<XScreen::Geometry> inside;
    std::optional<XScreen::FrameExtents> frame;
    for (int attempt = 0; attempt < 20; ++attempt) {
        frame = screen.frameExtents(window);
        inside = screen.geometry(window);
        if (frame && inside) {
            // Twice the offset of the whole window's centre from the screen's.
            dx = 2 * (inside->x - frame->left) + inside->width + frame->left + frame->right -
                 screen.width();
            dy = 2 * (inside->y - frame->top) + inside->height + frame->top + frame->bottom -
                 screen.height();
            // Doubled offsets stay whole numbers, and 1 allows for an odd remainder: 101 pixels on
            // a 200-pixel screen give -1 at 49 and 1 at 50.
            if (std::labs(dx) <= 1 && std::labs(dy) <= 1)
                return testing::AssertionSuccess();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto failure = testing::AssertionFailure()
                   << "the whole window's centre is off the screen's by (" << dx << ", " << dy
                   << ") half pixels";
    // Each attempt overwrites both, so either can be empty here even if an earlier attempt had it.
    if (inside && frame)
        failure << ": its inside is " << inside->width << "x" << inside->height << " at "
                << inside->x << "," << inside->y << ", its frame " << frame->left << ","
                << frame->right << "," << frame->top << "," << frame->bottom;
    return failure;
}

} // namespace zentu::e2e
