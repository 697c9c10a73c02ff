// SPDX-License-Identifier: GPL-3.0-or-later
// DCON frames out of the bytes heard: lines ended by CR, requests led by
// $ # % @ ~ and replies by ! ? >. Bytes before a lead character begin no
// frame and are unframed. A line that does not make a frame from its lead
// (no address where one belongs) loses its front up to a later lead
// character that does, as when a frame was cut and the next one began.
//
// Whether a frame carries a checksum cannot always be told: any line may
// end in two hexadecimal digits. The rules:
//  - the two characters before the CR being the upper-case hexadecimal sum
//    of the bytes before them is a right checksum;
//  - a module once heard with a right checksum (in a request to it or a
//    reply from it) uses checksums, and so does the reply to a request that
//    carried one: such a frame without its right checksum has a wrong one;
//  - any other frame has none.
// A module's line whose checksum is wrong loses its front up to a later
// lead character whose rest has a right one (a cut frame before a sound
// one); a reply loses its front up to a later request lead and address (a
// cut reply before the next request). Lines longer than kLongestLine, or cut by a frame gap of
// silence after which a whole frame follows, are unframed up to that frame.
#pragma once

#include "framer.h"

#include <bitset>

namespace buslisten {

class DconFramer final : public Framer {
public:
    static constexpr std::size_t kLongestLine = 512;

    explicit DconFramer(const FramerSettings& settings);

private:
    void process(bool final, Heard& out) override;
    // Does the line [from, cr) (CR at `cr`) make a frame?
    bool makesFrame(std::size_t from, std::size_t cr) const;
    bool checksumRight(std::size_t from, std::size_t cr) const;
    // The first lead character in [from, to), or `to`.
    std::size_t leadFrom(std::size_t from, std::size_t to) const;
    // A later lead in (0, cr) from which the line makes a frame (with a
    // right checksum, when `rightChecksum`); 0 when there is none.
    std::size_t laterFrameStart(std::size_t cr, bool rightChecksum) const;
    // A later request lead in (0, cr) from which the line makes a frame; 0
    // when there is none.
    std::size_t laterRequestStart(std::size_t cr) const;
    // The frame the line [0, cr] makes, not yet numbered nor paired.
    HeardFrame readLine(std::size_t cr) const;

    std::bitset<256> usesChecksum_; // modules heard with a right checksum
};

} // namespace buslisten
