// The view-server channel of the handset links. Its setup (forward, start
// and check of the view server) and its requests (codes 25 to 32) come with
// the view-server client; until then the channel serves no request.
#include "iface/ifsadb.h"

int CIFSAdb::VsrRequest(HandsetRequest&) { return 0; }

int CIFSAdb::SelectStatusBarWindow(HandsetRequest&) { return 0; }
