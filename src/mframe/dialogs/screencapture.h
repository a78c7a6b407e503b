#pragma once
#include <QByteArray>

class CIFSMain;

// The image of the region (100, 200) to (300, 500) that the master capture
// saves into the current run-log folder.
inline constexpr const char* kKeyGuardImageName = "IMG_KEY_GUARD_100.200_200.300.png";

// Captures a handset's screen (device 0 master, 1 slave) through the device
// worker's handset links, on the calling thread, and copies the capture: the
// 52-byte framebuffer header and the pixels, without the reply's leading
// 4-byte status word. The handset's record keeps the header (the links write
// it). 1 on success; 0 when the request failed or the reply is too short to
// hold a header. The master's capture also saves the key-guard region
// (kKeyGuardImageName); a region that cannot be saved goes to the log and
// the capture still succeeds. Blocks for the whole request: call it off the
// UI thread.
int CaptureScreen(CIFSMain& worker, int device, QByteArray& data);
