// The agent channel of the handset links. Its setup (forward, agent start)
// and its requests (codes 3, 40 and 41) come with the agent client; until
// then the channel serves no request.
#include "iface/ifsadb.h"

int CIFSAdb::AgentRequest(HandsetRequest&) { return 0; }

int CIFSAdb::PressDumpLine(HandsetRequest&, const QByteArray&) { return 0; }
