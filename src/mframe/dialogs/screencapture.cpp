#include "mframe/dialogs/screencapture.h"

#include "iface/handsetrequest.h"
#include "iface/ifsmain.h"
#include "iface/screenimage.h"

namespace {
constexpr int kStatusWordBytes = 4;
}

int CaptureScreen(CIFSMain& worker, int device, QByteArray& data)
{
    HandsetRequest req;
    req.nSocId = device == 0 ? SOC_ADB_MASTER_I : SOC_ADB_SLAVE_I;
    req.nCmd = ADB_SHELL_GET_SCREEN_CMD;
    // Called, not posted: a posted wait can time out while the worker still
    // holds this block. The reply is copied at once: later requests on the
    // channel reuse its buffer.
    if (!worker.CallCmd(IFS_ADB, &req, int(sizeof req)) || !req.bSuccess || !req.pszReply ||
        req.nReplyLen < kStatusWordBytes + screen::kHeaderBytes)
        return 0;
    data = QByteArray(req.pszReply + kStatusWordBytes, req.nReplyLen - kStatusWordBytes);
    return 1;
}
