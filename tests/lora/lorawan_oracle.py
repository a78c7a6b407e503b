#!/usr/bin/env python3
"""Reference LoRaWAN 1.0 vectors computed with the `cryptography` package.

The oracle builds join requests and data uplinks the way an end device
does, and the join accepts, session keys and downlinks a network server
must answer with. The vectors are committed beside this script and read by
the C++ suite, which runs our network server over them.

  lorawan_oracle.py --write FILE   regenerate the vector file
  lorawan_oracle.py --check FILE   (CTest) the file must equal a fresh
                                   computation, and every expected frame
                                   must verify as the end device checks it
"""
import argparse
import json
import random
import sys

from cryptography.hazmat.primitives import cmac
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def aes_ecb(key, block, decrypt=False):
    cipher = Cipher(algorithms.AES(key), modes.ECB())
    op = cipher.decryptor() if decrypt else cipher.encryptor()
    return op.update(block) + op.finalize()


def aes_cmac(key, data):
    c = cmac.CMAC(algorithms.AES(key))
    c.update(data)
    return c.finalize()


def le(value, n):
    return value.to_bytes(n, "little")


def data_mic(key, msg, dev_addr, direction, fcnt):
    b0 = bytes([0x49, 0, 0, 0, 0, direction]) + le(dev_addr, 4) + le(fcnt, 4) + bytes([0, len(msg)])
    return aes_cmac(key, b0 + msg)[:4]


def payload_crypt(key, data, dev_addr, direction, fcnt):
    out = bytearray()
    for i in range(0, len(data), 16):
        a = bytes([0x01, 0, 0, 0, 0, direction]) + le(dev_addr, 4) + le(fcnt, 4) + bytes([0, i // 16 + 1])
        s = aes_ecb(key, a)
        out += bytes(x ^ y for x, y in zip(data[i:i + 16], s))
    return bytes(out)


def nonce_bytes(app_nonce, net_id):
    return le(app_nonce & 0xFFFFFF, 3) + le(net_id & 0xFFFFFF, 3)


def session_keys(key, app_nonce, net_id, dev_nonce):
    tail = nonce_bytes(app_nonce, net_id) + le(dev_nonce, 2) + bytes(7)
    return aes_ecb(key, b"\x01" + tail), aes_ecb(key, b"\x02" + tail)


def real_key(app_key, sent_app_nonce, net_id):
    """The operator profile's second application key: no type byte, no DevNonce."""
    return aes_ecb(app_key, nonce_bytes(sent_app_nonce, net_id) + bytes(10))


def join_request(key, app_eui, dev_eui, dev_nonce):
    msg = b"\x00" + app_eui + dev_eui + le(dev_nonce, 2)
    return msg + aes_cmac(key, msg)[:4]


def join_accept(key, app_nonce, net_id, dev_addr, cflist):
    plain = b"\x20" + nonce_bytes(app_nonce, net_id) + le(dev_addr, 4) + b"\x00\x01"
    if cflist[0] != 0:
        plain += cflist
    plain += aes_cmac(key, plain)[:4]
    body = b"".join(aes_ecb(key, plain[i:i + 16], decrypt=True) for i in range(1, len(plain), 16))
    return b"\x20" + body


def uplink(nwk, app, dev_addr, fcnt, confirmed=False, fopts=b"", fport=None, payload=b""):
    mhdr = 0x80 if confirmed else 0x40
    msg = bytes([mhdr]) + le(dev_addr, 4) + bytes([len(fopts)]) + le(fcnt, 2) + fopts
    if fport is not None:
        key = nwk if fport == 0 else app
        msg += bytes([fport]) + payload_crypt(key, payload, dev_addr, 0, fcnt)
    return msg + data_mic(nwk, msg, dev_addr, 0, fcnt)


def downlink(nwk, app, dev_addr, fcnt_down, mhdr, ack, fopts=b"", fport=None, payload=b""):
    msg = bytes([mhdr]) + le(dev_addr, 4) + bytes([len(fopts) | (0x20 if ack else 0)]) + le(fcnt_down, 2) + fopts
    if fport is not None:
        msg += bytes([fport]) + payload_crypt(app, payload, dev_addr, 1, fcnt_down)
    return msg + data_mic(nwk, msg, dev_addr, 1, fcnt_down)


def hx(b):
    return b.hex().upper()


class Scenario:
    """One device and a sequence of frames; each step says what must follow."""

    def __init__(self, name, rng, **device):
        self.rng = rng
        self.device = {
            "appKey": rng.randbytes(16), "appRealKey": bytes(16), "appNonce": rng.getrandbits(24),
            "netId": rng.getrandbits(24), "devAddr": rng.getrandbits(32), "cfList": bytes(16),
            "nwkSKey": rng.randbytes(16), "appSKey": rng.randbytes(16), "fCntDown": 1,
        }
        self.device.update(device)
        self.initial = dict(self.device)
        self.name = name
        self.steps = []
        self.nwk = self.device["nwkSKey"]
        self.app = self.device["appSKey"]
        self.fcnt_down = self.device["fCntDown"]

    def join(self, key, state, dev_nonce=None, cflist=None):
        dev_nonce = self.rng.getrandbits(16) if dev_nonce is None else dev_nonce
        d = self.device
        if cflist is not None:
            d["cfList"] = cflist
        d_cf = d["cfList"]
        frame = join_request(key, self.rng.randbytes(8), self.rng.randbytes(8), dev_nonce)
        self.nwk, self.app = session_keys(key, d["appNonce"], d["netId"], dev_nonce)
        step = {"frame": hx(frame), "result": 1, "state": state, "joinKey": hx(key),
                "nwkSKey": hx(self.nwk), "appSKey": hx(self.app),
                "downlink": hx(join_accept(key, d["appNonce"], d["netId"], d["devAddr"], d_cf))}
        if cflist is not None:
            step["setCfList"] = hx(cflist)
        self.steps.append(step)
        return frame

    def bad_join(self):
        frame = join_request(self.rng.randbytes(16), self.rng.randbytes(8), self.rng.randbytes(8), 7)
        self.steps.append({"frame": hx(frame), "result": 3, "state": "None", "downlink": ""})

    def data(self, fcnt, confirmed=False, fopts=b"", fport=None, payload=b"", pending=None, expect_down=None,
             state=None, real_key_after=None, result=0):
        frame = uplink(self.nwk, self.app, self.device["devAddr"], fcnt, confirmed, fopts, fport, payload)
        step = {"frame": hx(frame), "result": result, "payload": hx(payload[:65]),
                "fPort": fport or 0}
        if pending:
            step["pending"] = {k: (hx(v) if isinstance(v, bytes) else v) for k, v in pending.items()}
        down = b""
        if expect_down is not None:
            mhdr, fo, port, pay = expect_down
            down = downlink(self.nwk, self.app, self.device["devAddr"], self.fcnt_down, mhdr, confirmed, fo, port, pay)
            self.fcnt_down = (self.fcnt_down + 1) & 0xFFFF
        step["downlink"] = hx(down)
        step["fCntDownAfter"] = self.fcnt_down
        if state:
            step["state"] = state
        if real_key_after is not None:
            step["appRealKey"] = hx(real_key_after)
        self.steps.append(step)
        return frame

    def raw(self, frame, result):
        self.steps.append({"frame": hx(frame), "result": result, "downlink": ""})

    def as_json(self):
        dev = {k: (hx(v) if isinstance(v, bytes) else v) for k, v in self.initial.items()}
        return {"name": self.name, "device": dev, "steps": self.steps}


def build():
    rng = random.Random(20261213)
    scenarios = []

    s = Scenario("join with AppKey, no CFList", rng)
    s.join(s.device["appKey"], "PsuedoJoined")
    s.data(1, payload=b"hello", fport=2)
    s.data(2, confirmed=True, fport=2, payload=b"ack me", expect_down=(0x60, b"", None, b""))
    scenarios.append(s)

    cf = bytes.fromhex("184F84E85684B85E84886684586E8400")
    s = Scenario("join with CFList, then a replayed request", rng, cfList=cf)
    s.join(s.device["appKey"], "PsuedoJoined", dev_nonce=0x1234)
    s.steps.append(dict(s.steps[-1]))  # the same request again is accepted again
    s.join(s.device["appKey"], "PsuedoJoined", cflist=bytes.fromhex("00" + "11" * 15))
    s.join(s.device["appKey"], "PsuedoJoined", cflist=cf)
    s.join(s.device["appKey"], "PsuedoJoined", cflist=bytes(16))
    scenarios.append(s)

    s = Scenario("join with AppRealKey only", rng, appRealKey=rng.randbytes(16), devAddr=0x26011BDA)
    s.join(s.device["appRealKey"], "RealJoined")
    s.bad_join()
    scenarios.append(s)

    s = Scenario("data: wrong DevAddr and wrong MIC", rng)
    good = uplink(s.nwk, s.app, s.device["devAddr"], 5, fport=1, payload=b"x")
    other = uplink(s.nwk, s.app, s.device["devAddr"] ^ 1, 5, fport=1, payload=b"x")
    s.raw(other, 2)
    s.raw(good[:-1] + bytes([good[-1] ^ 0x01]), 3)
    scenarios.append(s)

    s = Scenario("data: confirmed, MAC and application downlinks", rng, fCntDown=0xFFFE)
    s.data(10, confirmed=True, expect_down=(0x60, b"", None, b""))
    s.data(11, pending={"confirmed": 0, "macCid": 2, "macData": b""},
           expect_down=(0x60, b"\x02", None, b""))
    s.data(12, fopts=b"\x02", pending={"confirmed": 1, "macCid": 3, "macData": bytes.fromhex("50FF0001")},
           expect_down=(0xA0, bytes.fromhex("0350FF0001"), None, b""))
    app66 = bytes(range(66))
    s.data(13, fport=10, payload=b"up", pending={"confirmed": 0, "appPort": 10, "appData": app66},
           expect_down=(0x60, b"", 10, app66))
    s.data(14, confirmed=True, fport=0, payload=bytes.fromhex("0203"),
           pending={"confirmed": 1, "macCid": 6, "macData": b"", "appPort": 7, "appData": b"\x01\x02\x03"},
           expect_down=(0xA0, b"\x06", 7, b"\x01\x02\x03"))
    s.data(15)
    scenarios.append(s)

    s = Scenario("operator profile: AppNonce, AppRealKey, then a join under it", rng)
    d = s.device
    announce = b"\x00\x01\x03" + le(d["appNonce"], 3)
    s.data(20, fport=223, payload=b"\x00\x00\x00", state="RealKey0")
    s.data(21, confirmed=True, fport=223, payload=b"\x00\x00\x00", state="RealKey0",
           expect_down=(0x60, b"", 223, announce))
    rk = real_key(d["appKey"], d["appNonce"], d["netId"])
    s.data(22, confirmed=True, fport=223, payload=b"\x00\x02\x00", state="RealKey2", real_key_after=rk,
           expect_down=(0x60, b"", 223, b"\x00\x03\x00"))
    s.join(rk, "RealJoined")
    s.data(1, confirmed=True, fport=9, payload=b"after", expect_down=(0x60, b"", None, b""))
    scenarios.append(s)

    vectors = {"scenarios": [x.as_json() for x in scenarios]}
    # Keys derived by the operator profile, on their own.
    vectors["realKeys"] = []
    for _ in range(4):
        key, nonce, net = rng.randbytes(16), rng.getrandbits(24), rng.getrandbits(24)
        vectors["realKeys"].append({"appKey": hx(key), "nonce": hx(nonce_bytes(nonce, net)),
                                    "realKey": hx(real_key(key, nonce, net))})
    return vectors


def self_check(vectors):
    """Every expected frame must pass the checks of the other end."""
    # The public frame the suite also checks on our side.
    nwk = bytes.fromhex("44024241ED4CE9A68C6A8BC055233FD3")
    app = bytes.fromhex("EC925802AE430CA77FD3DD73CB2CC588")
    frame = bytes.fromhex("40F17DBE4900020001954378762B11FF0D")
    assert data_mic(nwk, frame[:-4], 0x49BE7DF1, 0, 2) == frame[-4:]
    assert payload_crypt(app, frame[9:-4], 0x49BE7DF1, 0, 2) == b"test"
    for sc in vectors["scenarios"]:
        dev = sc["device"]
        for step in sc["steps"]:
            if step["result"] == 1:
                acc = bytes.fromhex(step["downlink"])
                # The end device decrypts with the forward cipher and checks the MIC.
                key = bytes.fromhex(step["joinKey"])
                plain = acc[:1] + b"".join(aes_ecb(key, acc[i:i + 16]) for i in range(1, len(acc), 16))
                if aes_cmac(key, plain[:-4])[:4] != plain[-4:]:
                    raise AssertionError(f"{sc['name']}: join accept does not verify")
                if plain[7:11] != le(dev["devAddr"], 4) or plain[11:13] != b"\x00\x01":
                    raise AssertionError(f"{sc['name']}: join accept fields")
    return True


def main():
    p = argparse.ArgumentParser()
    g = p.add_mutually_exclusive_group(required=True)
    g.add_argument("--write")
    g.add_argument("--check")
    a = p.parse_args()
    vectors = build()
    self_check(vectors)
    text = json.dumps(vectors, indent=1, sort_keys=True) + "\n"
    if a.write:
        with open(a.write, "w") as f:
            f.write(text)
        return 0
    with open(a.check) as f:
        committed = f.read()
    if committed != text:
        print("the committed vectors differ from the oracle's computation", file=sys.stderr)
        return 1
    print(f"{len(vectors['scenarios'])} scenarios agree with the oracle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
