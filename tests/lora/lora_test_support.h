#pragma once
// Small helpers of the LoRa tests: hex literals, a settable clock and a
// loopback UDP peer that stands in for a gateway.
#include "lora/loraclock.h"

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const std::string& text)
{
    Bytes out;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// The session keys of a public LoRaWAN 1.0 uplink.
inline const Bytes kNwkSKey = Hex("44024241ED4CE9A68C6A8BC055233FD3");
inline const Bytes kAppSKey = Hex("EC925802AE430CA77FD3DD73CB2CC588");

inline std::string ToHex(const uint8_t* bytes, size_t n)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

inline std::string ToHex(const Bytes& b)
{
    return ToHex(b.data(), b.size());
}

class ManualClock : public LoraClock {
public:
    explicit ManualClock(uint32_t start = 1000) : m_now(start) {}
    uint32_t TickCount() const override { return m_now; }
    void Advance(uint32_t ms) { m_now += ms; }

private:
    uint32_t m_now;
};

// A datagram socket on 127.0.0.1 that plays the gateway's side.
class UdpPeer {
public:
    UdpPeer()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot bind a loopback socket");
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~UdpPeer() { close(m_fd); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    int Port() const { return m_port; }

    // The next datagram; empty when none arrives within `waitMs`. Loopback
    // delivers during sendto, so 0 answers "was anything sent".
    Bytes Receive(int waitMs = 0)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            return {};
        Bytes buffer(65536);
        const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? size_t(n) : 0);
        return buffer;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};
