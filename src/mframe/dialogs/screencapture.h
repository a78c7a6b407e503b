#pragma once
#include <QByteArray>

class CIFSMain;

// Captures a handset's screen (device 0 master, 1 slave) through the device
// worker's handset links, on the calling thread, and copies the capture: the
// 52-byte framebuffer header and the pixels, without the reply's leading
// 4-byte status word. The handset's record keeps the header (the links write
// it). 1 on success; 0 when the request failed or the reply is too short to
// hold a header. Blocks for the whole request: call it off the UI thread.
int CaptureScreen(CIFSMain& worker, int device, QByteArray& data);
