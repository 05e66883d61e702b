#pragma once

// Part of the capture callbacks' signature only: the capture channel carries sound, so no
// callback ever receives one.
struct CMCaptureVideoFormat;
