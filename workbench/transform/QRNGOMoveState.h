#pragma once

// The part of an overlay item under the mouse or being dragged.
enum QRNGOMoveState : int {
    MoveNone = 0,
    MoveLeftTop = 1,
    MoveLeftBottom = 2,
    MoveLeft = 3,
    MoveRightTop = 4,
    MoveRightBottom = 5,
    MoveRight = 6,
    MoveTop = 7,
    MoveBottom = 8,
    MoveAll = 9,
    MoveRotate = 10,
};
