// The watermark-removal module: the engine loads and frees it; it offers no entry point
// that the program calls.
