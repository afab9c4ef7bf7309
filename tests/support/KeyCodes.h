#pragma once

// The key codes the key player answers: function keys from 200, arrows 28-31.
namespace testkeys
{
constexpr int F1 = 200, F2 = 201, F3 = 202, F4 = 203, F5 = 204, F6 = 205, F7 = 206, F8 = 207, F9 = 208, F12 = 211;
constexpr int Return = 13, Escape = 27, Left = 28, Right = 29, Up = 30, Down = 31;
}
