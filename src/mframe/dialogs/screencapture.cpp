#include "mframe/dialogs/screencapture.h"

#include "iface/handsetrequest.h"
#include "iface/ifsmain.h"
#include "iface/screenimage.h"

#include <QByteArray>

namespace {
constexpr int kStatusWordBytes = 4;
}

int CaptureScreen(CIFSMain& worker, int device, QByteArray& data)
{
    HandsetRequest req;
    req.nSocId = device == 0 ? SOC_ADB_MASTER_I : SOC_ADB_SLAVE_I;
    req.nCmd = ADB_SHELL_GET_SCREEN_CMD;
    if (device == 0) {
        // The master capture also keeps the key-guard region as an image in
        // the run log.
        req.bSaveImage = 1;
        req.nX = 100;
        req.nY = 200;
        req.nLeft = 100;
        req.nTop = 200;
        req.nWidth = 200;
        req.nHeight = 300;
        qstrncpy(req.szImageName, kKeyGuardImageName, sizeof req.szImageName);
    }
    // Called, not posted: a posted wait can time out while the worker still
    // holds this block. The reply is copied at once: later requests on the
    // channel reuse its buffer.
    if (!worker.CallCmd(IFS_ADB, &req, int(sizeof req)) || !req.bSuccess || !req.pszReply ||
        req.nReplyLen < kStatusWordBytes + screen::kHeaderBytes)
        return 0;
    data = QByteArray(req.pszReply + kStatusWordBytes, req.nReplyLen - kStatusWordBytes);
    return 1;
}
