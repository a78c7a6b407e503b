#pragma once
#include <cstdint>

// Request codes of the LoRa front end (worker target type 5).
enum LoraRequestCode {
    LORA_SERVER_ONOFF_CMD = 0,        // flag: start (non-zero) or stop the gateway UDP server
    LORA_SERVER_TX_ENABLE_CMD = 1,    // flag: downlinks allowed
    LORA_SERVER_CONFIRMED_CMD = 2,    // flag: downlinks handed over from now on are confirmed
    LORA_SERVER_GET_PARAM_CMD = 3,    // name -> reply
    LORA_SERVER_GET_STATE_CMD = 4,    // -> reply: the first device's state text
    LORA_SERVER_SET_PARAM_CMD = 5,    // name, value
    LORA_SERVER_FLUSH_CMD = 6,        // send the datagrams that are due (50 ms tick)
    LORA_SERVER_MAC_DATA_CMD = 7,     // port (MAC command identifier), data, intArg bytes
    LORA_SERVER_PORT_DATA_CMD = 8,    // port (FPort), data, intArg bytes
    LORA_QUEUE_SET_MAX_CMD = 9,       // intArg
    LORA_QUEUE_CLEAR_CMD = 10,
    LORA_QUEUE_MOVE_CMD = 11,
    LORA_QUEUE_COUNT_CMD = 12,        // -> replyInt
    LORA_QUEUE_MSG_TYPE_CMD = 13,     // intArg index -> replyInt
    LORA_QUEUE_MIC_CMD = 14,          // intArg index -> replyInt2
    LORA_QUEUE_JOIN_TEXT_CMD = 15,    // intArg index -> reply
    LORA_QUEUE_HEADER_TEXT_CMD = 16,
    LORA_QUEUE_FOPTS_TEXT_CMD = 17,
    LORA_QUEUE_APP_TEXT_CMD = 18,
    LORA_PORT_OPEN_CMD = 19,          // intArg COM number, intArg2 baud
    LORA_PORT_CLOSE_CMD = 20,
    LORA_PORT_AT_CMD = 21,            // value, intArg bytes -> reply (one reply line)
    LORA_PORT_AT2_CMD = 22,           // as 21, two reply lines
    LORA_COLOR_LOG_CMD = 23,          // logText (else name), logColour (else value)
};

// The request block of target type 5. The caller owns it; it stays valid
// until CIFSLora::ProcessRequest returns.
struct LoraRequest {
    static constexpr int kTextSize = 260;
    static constexpr int kDataSize = 1024;

    int32_t code = 0;
    char reply[kTextSize] = {};
    int32_t replyInt = 0;
    int32_t replyInt2 = 0;
    int32_t flag = 0;
    int32_t intArg = 0;
    int32_t intArg2 = 0;
    char name[kTextSize] = {};
    char value[kTextSize] = {};
    uint8_t port = 0;
    uint8_t data[kDataSize] = {};
    int32_t result = 0;
    // Code 23: the script's log text and colour word, whole (any length,
    // any byte), in the caller's memory until the request returns. Without
    // them the name and value fields are read.
    const char* logText = nullptr;
    int32_t logTextLength = 0;
    const char* logColour = nullptr;
    int32_t logColourLength = 0;
};
