// The received-frame queue: the bound, the move into the read list and the
// texts scripts parse.
#include "lora/loraqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

namespace {

// A record marked only by its fCnt, so order and eviction can be read back as a list of numbers.
LoraRxRecord Numbered(uint16_t n)
{
    LoraRxRecord r;
    r.fCnt = n;
    return r;
}

// Collects fCnt values from the read list in index order, up to GetCount().
std::vector<int> ReadCounters(CLoRaQueue& q)
{
    std::vector<int> out;
    for (int i = 0; i < q.GetCount(); ++i)
        out.push_back(q.GetAt(i)->fCnt);
    return out;
}

// With no SetMax, twelve pushes keep the last ten. The default bound is therefore 10, and counters
// 1 and 2 are dropped.
TEST(ReceivedFrameQueue, KeepsTheNewestUpToTheMaximum)
{
    CLoRaQueue q;
    for (uint16_t n = 1; n <= 12; ++n)
        q.PushQueue(Numbered(n));
    q.Move();
    EXPECT_EQ(ReadCounters(q), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    for (uint16_t n = 1; n <= 10; ++n)
        q.PushQueue(Numbered(n));
    // The queue already holds 10 records when the bound drops to 3. On pushing 11, the oldest are
    // evicted until fewer than 3 remain (9, 10), and 11 is then appended.
    q.SetMax(3); // counts from the next push
    q.PushQueue(Numbered(11));
    q.Move();
    EXPECT_EQ(ReadCounters(q), (std::vector<int>{9, 10, 11}));

    // A maximum of 0 or below acts as 1, so of two pushes only the last survives.
    for (int max : {0, -5}) {
        q.SetMax(max);
        q.PushQueue(Numbered(1));
        q.PushQueue(Numbered(2));
        q.Move();
        EXPECT_EQ(ReadCounters(q), (std::vector<int>{2})) << "maximum " << max;
    }
}

TEST(ReceivedFrameQueue, RandomPushesMovesAndMaximaKeepTheNewestInOrder)
{
    // Against a plain list: pushes past the maximum, maxima going up and
    // down between pushes, moves and clears, in a fixed random order.
    CLoRaQueue q;
    // The model mirrors the bound at push time. Before each push it drops from the front while its
    // size is at least max(max, 1).
    std::deque<int> model;
    int max = 10;
    std::mt19937 rng(33);
    uint16_t n = 0;
    for (int step = 0; step < 5000; ++step) {
        const unsigned what = rng() % 20;
        if (what < 14) {
            q.PushQueue(Numbered(++n));
            while (!model.empty() && int(model.size()) >= std::max(max, 1))
                model.pop_front();
            model.push_back(n);
        } else if (what < 16) {
            // New maxima range from -1 to 7, covering both the "treat as 1" values and shrinking
            // below the current fill.
            max = int(rng() % 9) - 1;
            q.SetMax(max);
        } else if (what < 19) {
            // A Move hands every pending push to the read list. The model is cleared because the
            // receive side is then empty.
            q.Move();
            ASSERT_EQ(ReadCounters(q), std::vector<int>(model.begin(), model.end())) << "step " << step;
            model.clear();
        } else {
            // Drops pushes that were never moved, without touching the read list.
            q.ClearReceive();
            model.clear();
        }
    }
}

TEST(ReceivedFrameQueue, MoveReplacesTheReadList)
{
    CLoRaQueue q;
    q.PushQueue(Numbered(1));
    q.PushQueue(Numbered(2));
    q.Move();
    EXPECT_EQ(ReadCounters(q), (std::vector<int>{1, 2}));
    // A Move with nothing received replaces the read list with an empty one; it does not keep the
    // old records.
    q.Move();
    EXPECT_EQ(q.GetCount(), 0) << "nothing arrived in between";
    EXPECT_EQ(q.GetAt(0), nullptr);

    q.PushQueue(Numbered(3));
    q.Move();
    q.PushQueue(Numbered(4));
    // Record 4 is discarded before the Move, and record 3 is replaced by that empty Move.
    q.ClearReceive();
    q.Move();
    EXPECT_EQ(q.GetCount(), 0);

    q.PushQueue(Numbered(5));
    q.Move();
    // ClearRead empties the read list directly.
    q.ClearRead();
    EXPECT_EQ(q.GetCount(), 0);
}

TEST(ReceivedFrameQueue, TextsOfARecord)
{
    LoraRxRecord r;
    const uint8_t appEui[8] = {0x70, 0xB3, 0xD5, 0x7E, 0xD0, 0x00, 0x01, 0x02};
    std::memcpy(r.appEui, appEui, 8);
    for (int i = 0; i < 8; ++i)
        r.devEui[i] = uint8_t(0xA0 + i);
    r.devNonce = 0x0A;
    for (int i = 0; i < 16; ++i)
        r.appRealKey[i] = uint8_t(i);
    r.devAddr = 0x49BE7DF1;
    r.fCtrl = 0xB3; // ADR, ACK, FPending, FOptsLen 3
    r.fCnt = 65535;
    r.fOptsLen = 3;
    r.fOpts[0] = 0x02;
    r.fOpts[1] = 0x03;
    r.fOpts[2] = 0xFF;
    r.fPort = 1;
    r.payloadLen = 3;
    r.payload[0] = 0x0A;
    r.payload[1] = 0x0B;
    r.payload[2] = 0x0C;

    LoraRxRecord empty;
    empty.fPort = 5;

    CLoRaQueue q;
    q.PushQueue(r);
    q.PushQueue(empty);
    q.Move();

    // The text starts as "old" to show that the join text replaces the string instead of appending
    // to it.
    std::string text = "old";
    ASSERT_EQ(q.GetJoinText(0, text), 1);
    EXPECT_EQ(text, "AppEui=70 B3 D5 7E D0 00 01 02 | DevEui=A0 A1 A2 A3 A4 A5 A6 A7 | DevNonce=0A | "
                    "AppReal=00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    ASSERT_EQ(q.GetHeaderText(0, text), 1);
    EXPECT_EQ(text, "Addr=49BE7DF1 | FOptsLen=3 | FPending=1 | Ack=1 | AdrAckReq=0 | Adr=1 | SeqNumber=65535");
    text.clear();
    ASSERT_EQ(q.GetFOptsText(0, text), 1);
    EXPECT_EQ(text, "02 03 FF");
    ASSERT_EQ(q.GetAppText(0, text), 1);
    // The application text is the port as two hex digits, a colon, then the payload bytes spaced.
    EXPECT_EQ(text, "01:0A 0B 0C");

    text.clear();
    ASSERT_EQ(q.GetFOptsText(1, text), 1);
    EXPECT_EQ(text, "");
    ASSERT_EQ(q.GetAppText(1, text), 1);
    // A record with no payload still gives its port and the colon.
    EXPECT_EQ(text, "05:");

    // No such record: 0, and the text is left alone.
    for (int index : {-1, 2}) {
        text = "kept";
        EXPECT_EQ(q.GetJoinText(index, text), 0);
        EXPECT_EQ(q.GetHeaderText(index, text), 0);
        EXPECT_EQ(q.GetFOptsText(index, text), 0);
        EXPECT_EQ(q.GetAppText(index, text), 0);
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(q.GetAt(index), nullptr);
    }
}

// Lengths of 200 exceed both arrays. The texts are cut to the array sizes: kMaxFOpts bytes as "XX"
// separated by spaces give 3 × n − 1 characters, and the application text adds the 3-character
// port prefix.
TEST(ReceivedFrameQueue, OversizedLengthsInARecordAreCut)
{
    LoraRxRecord r;
    r.fOptsLen = 200;
    r.payloadLen = 200;
    CLoRaQueue q;
    q.PushQueue(r);
    q.Move();
    std::string text;
    ASSERT_EQ(q.GetFOptsText(0, text), 1);
    EXPECT_EQ(text.size(), size_t(LoraRxRecord::kMaxFOpts * 3 - 1));
    ASSERT_EQ(q.GetAppText(0, text), 1);
    EXPECT_EQ(text.size(), size_t(3 + LoraRxRecord::kMaxPayload * 3 - 1));
}

} // namespace
