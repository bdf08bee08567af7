#pragma once

namespace corvane {

// Keeps every joystick open while at least one instance lives, so that joystick channels
// can be polled. SDL's joystick part must be running (see sdl_system).
class input_system {
public:
    input_system();
    input_system(const input_system&);
    input_system& operator=(const input_system&) = default;
    ~input_system();
};

} // namespace corvane
