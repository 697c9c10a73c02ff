// SPDX-License-Identifier: GPL-3.0-or-later
// The words a decoded frame is told in. The program's bus monitor speaks
// Russian, the command-line tool English; the decoding is the same.
#pragma once

namespace tracedecode {

struct FrameVocabulary {
    // Whom a frame concerns.
    const char* module;    // "module " + address
    const char* toAll;     // a DCON broadcast
    const char* data;      // ", data " + quoted bytes
    const char* openQuote; // around data
    const char* closeQuote;
    // DCON.
    const char* notDconCommand;
    const char* command;        // "command " + its characters
    const char* withoutAddress; // after "command X"
    const char* reply;
    const char* accepted;  // "!"
    const char* refused;   // "?"
    const char* dataReply; // ">"
    const char* checksumRight;
    const char* checksumWrong;
    const char* noChecksum;
    const char* noCr;
    // MODBUS.
    const char* shortFrame;
    const char* function;        // "function " + code + name
    const char* exception;       // "exception " + code + name
    const char* toFunction;      // after an exception: "to function " + code
    const char* moduleParameter; // the panel's parameter function
    const char* address;         // "address " + register
    const char* quantity;        // ", quantity " + count
    const char* value;           // ", value " + word
    const char* byteCount;       // "bytes " + count
    const char* subFunction;
    const char* crcRight;
    const char* crcWrong;
    // The library's notes on a record.
    const char* silence;
    const char* dropped;  // + count
    const char* notShown; // "; bytes not shown: " + count
    const char* result;   // "; result " + code
    // A listener's bytes that form no frame.
    const char* unframed;
};

extern const FrameVocabulary kRussianWords;
extern const FrameVocabulary kEnglishWords;

} // namespace tracedecode
