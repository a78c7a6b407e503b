#pragma once
// The device-link library's C interface: TCP channels to ports on this
// computer (the adb server and the handsets' forwarded ports) and serial
// channels, each delivering what it receives to a callback on the library's
// own threads. Every function answers an int, non-zero for success.

#ifdef __cplusplus
extern "C" {
#endif

// One received chunk. bytes[length] is writable: receivers may terminate
// the chunk there.
typedef void (*VorraxRxCallback)(unsigned char* bytes, int length, void* context);
// The peer closed a TCP channel's connection (or it broke). Called once,
// after the last chunk, on the channel's receive thread; never called for a
// close asked for through ADBTcpClose or ADBDestroy.
typedef void (*VorraxCloseCallback)(int index, void* context);
// A serial channel's port went away by itself: "COM%d CLOSED". Called on
// the channel's receive thread; never for DataClosePort or DataDestroy.
typedef void (*VorraxStatusCallback)(const char* text);

// TCP channels 0 to VORRAX_TCP_CHANNELS - 1; the handset links use the
// socket ids 0 to 7.
#define VORRAX_TCP_CHANNELS 20
// One serial channel per user.
#define VORRAX_SERIAL_MASTER_AT 0
#define VORRAX_SERIAL_SLAVE_AT 1
#define VORRAX_SERIAL_LORA 2
#define VORRAX_SERIAL_CHANNELS 3

#if defined(VORRAX_BUILD)
#define VORRAX_API __attribute__((visibility("default")))
#else
#define VORRAX_API
#endif

// Creates the channel and connects it to 127.0.0.1:port. 0 when the
// channel exists already or the connection is refused.
VORRAX_API int ADBCreate(int index, int port, VorraxRxCallback rx, VorraxCloseCallback closed, void* context);
// Drops the connection and the channel. 0 when there was no channel.
VORRAX_API int ADBDestroy(int index);
// Connects a created channel again (dropping a connection it still has).
VORRAX_API int ADBTcpOpen(int index);
// Drops the connection, keeps the channel. 0 when there is no channel.
VORRAX_API int ADBTcpClose(int index);
// Non-zero while the channel is connected.
VORRAX_API int ADBTcpCheck(int index);
// Sends the bytes; 0 when the channel is not connected or the send failed.
VORRAX_API int ADBWrite(int index, const unsigned char* bytes, int length);

// Creates a serial channel (or takes new callbacks for one whose port is
// closed). 0 when the channel's port is open.
VORRAX_API int DataCreate(int index, VorraxRxCallback rx, VorraxStatusCallback status, void* context);
// Closes the port and drops the channel. 0 when there was no channel.
VORRAX_API int DataDestroy(int index);
// Opens the device of that COM port number (the program's COM mapping),
// raw 8N1 at the baud rate; a port still open on the channel is closed
// first. 0 when there is no channel, the rate is unknown or the device
// cannot be opened.
VORRAX_API int DataOpenPort(int index, unsigned short comPort, int baud);
VORRAX_API int DataClosePort(int index);
VORRAX_API int DataIsConnect(int index);
// Writes all the bytes; 0 when the port is not open or the write failed.
VORRAX_API int DataWrite(int index, const unsigned char* bytes, int length);

// The diagnostic port entries exist for the binding's table; nothing uses
// them and each answers 0.
VORRAX_API int DiagCreate(int index, VorraxRxCallback rx, VorraxStatusCallback status, void* context);
VORRAX_API int DiagDestroy(int index);
VORRAX_API int DiagOpenPort(int index, unsigned short comPort, int baud);
VORRAX_API int DiagClosePort(int index);
VORRAX_API int DiagIsConnect(int index);
VORRAX_API int DiagWrite(int index, const unsigned char* bytes, int length);

// Destroys every channel and waits for every receive thread, including
// those that closed their own channel from a callback. The binding calls it
// before it unloads the library; nothing may be called after it but a
// channel's create.
VORRAX_API void VorraxShutdown(void);

#ifdef __cplusplus
}
#endif
