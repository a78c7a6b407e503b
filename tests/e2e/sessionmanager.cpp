// A desktop session's manager, as small as a client needs one: it prints
// its address (what SESSION_MANAGER names) on its first line and takes
// clients; a line "end" on its input ends the session: each client is asked
// to save its data (shutting down, without asking the user) and, once it
// has, told to die.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Clients that registered and have not yet closed; an "end" line asks each of them to save, and
// CloseConnection removes them.
std::set<SmsConn> g_clients;
// ICE connections accepted and still open, polled on every pass of the main loop after stdin and
// the listeners.
std::vector<IceConn> g_connections;

// Accepts every host; it serves both SmsInitialize and each listener's host-based authentication.
Bool AnyHost(char*) { return True; }
// A client that goes without a goodbye (a program ended by a signal) is
// dropped; the default handler would end the session manager.
void IgnoreIoError(IceConn) {}

// Every registration is answered with a newly generated ID, whatever ID the client offered, and
// the client joins the set that "end" walks.
Status RegisterClient(SmsConn conn, SmPointer, char*)
{
    char* id = SmsGenerateClientID(conn);
    const Status status = SmsRegisterClientReply(conn, id);
    std::free(id);
    g_clients.insert(conn);
    std::fprintf(stderr, "session: client registered\n");
    return status;
}

// A client is told to die whether or not its save succeeded; it leaves g_clients only later, in
// CloseConnection.
void SaveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    std::fprintf(stderr, "session: client saved (%d), told to die\n", int(success));
    SmsDie(conn);
}
// Interaction is granted at once, so a save does not stall here waiting on a user.
void InteractRequest(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void InteractDone(SmsConn, SmPointer, Bool) {}
// Saves a client asks for on its own are ignored; only the "end" line starts saves.
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void Phase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }
// Frees the reasons and forgets the client, so a later "end" no longer asks it to save.
void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    g_clients.erase(conn);
    SmsCleanUp(conn);
}
// Properties are never stored: those received are freed here, and GetProperties answers with none.
void SetProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

// Runs for each new client and installs the same handlers for all of them; returning 1 accepts the
// client.
Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = Phase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

} // namespace

int main()
{
    // One buffer holds the error text of both setup steps and is printed if either fails.
    char error[256] = {};
    IceSetIOErrorHandler(IgnoreIoError);
    if (!SmsInitialize("quibex-test", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    // Having no listener at all counts as a failure, just as a failed call does.
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], AnyHost);
    // The listen addresses are printed as the only stdout line and flushed, so a parent reading
    // through a pipe gets the address at once.
    char* address = IceComposeNetworkIdList(count, listeners);
    std::printf("%s\n", address);
    std::fflush(stdout);
    std::free(address);

    for (;;) {
        // The poll set is rebuilt on every pass: stdin at index 0, listeners at 1 to count, then
        // the connections. For example, with 2 listeners and 3 connections there are 6 entries,
        // and the second connection is fds[4].
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn conn : g_connections)
            fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            return 1;
        if (fds[0].revents) {
            char line[64] = {};
            // End of input or a read error ends the process with status 0.
            const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
            if (n <= 0)
                return 0;
            // Only the first three bytes are compared, so any line that begins with "end" starts
            // the shutdown.
            if (std::strncmp(line, "end", 3) == 0) {
                std::fprintf(stderr, "session: ends for %zu clients\n", g_clients.size());
                for (SmsConn client : g_clients)
                    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!fds[1 + i].revents)
                continue;
            IceAcceptStatus status;
            // An accept that fails is ignored; the listener is polled again on the next pass.
            if (IceConn conn = IceAcceptConnection(listeners[i], &status))
                g_connections.push_back(conn);
        }
        // The loop walks a copy, so g_connections can be erased from while it runs.
        const std::vector<IceConn> connections = g_connections;
        for (size_t i = 0; i < connections.size(); ++i) {
            if (!fds[1 + count + i].revents)
                continue;
            const IceProcessMessagesStatus status = IceProcessMessages(connections[i], nullptr, nullptr);
            // A connection that fails or closes is dropped from the poll set and closed.
            if (status != IceProcessMessagesSuccess) {
                std::erase(g_connections, connections[i]);
                IceCloseConnection(connections[i]);
            }
        }
    }
}
