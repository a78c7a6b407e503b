// Times the npm lora-packet decoder on the frame bench_lorafront sends: a
// confirmed uplink from 26011BDA with frame counter 1 and no payload, taken
// from its base64 text as the gateway's "data" holds it. Per frame: base64
// decode, parse and MIC check. Prints microseconds per frame.
// Run: npm ci && node decode.js [frames]
"use strict";
const lora = require("lora-packet");

const nwkSKey = Buffer.from("44024241ED4CE9A68C6A8BC055233FD3", "hex");
const body = Buffer.from([0x80, 0xda, 0x1b, 0x01, 0x26, 0x00, 0x01, 0x00]);
const mic = lora.calculateMIC(lora.fromWire(Buffer.concat([body, Buffer.alloc(4)])), nwkSKey);
const data = Buffer.concat([body, mic]).toString("base64");

if (!lora.verifyMIC(lora.fromWire(Buffer.from(data, "base64")), nwkSKey))
  throw new Error("the frame's MIC does not verify");

const frames = Number(process.argv[2] || 20000);
let good = 0;
for (let i = 0; i < 2000; ++i) // warm-up
  good += lora.verifyMIC(lora.fromWire(Buffer.from(data, "base64")), nwkSKey) ? 1 : 0;
const start = process.hrtime.bigint();
for (let i = 0; i < frames; ++i)
  good += lora.verifyMIC(lora.fromWire(Buffer.from(data, "base64")), nwkSKey) ? 1 : 0;
const us = Number(process.hrtime.bigint() - start) / 1000 / frames;
console.log(`lora-packet ${require("lora-packet/package.json").version}: ${us.toFixed(2)} us/frame (${frames} frames, ${good} MICs good)`);
