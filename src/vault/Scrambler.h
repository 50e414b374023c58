#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

inline constexpr double ScramblerPi = 3.141592653589793;

// Offsets of the two attempt bytes, kept in clear in a scrambled file.
inline constexpr size_t AttemptsAllowedOffset = 25;
inline constexpr size_t AttemptsLeftOffset = 27;

// Cosine by a truncated series, cut (not rounded) to four decimals. Bit-identical to subtracting 2π one step at a
// time for the range reduction, however large X is.
double scramblerCos(double X);

// The file scrambler's own generator: an iterated, quantised cosine map.
class Scrambler {
public:
    // Value taken by a zero or unseeded map. Part of the file format: never change it.
    static constexpr double ZeroConstant = 0.6180339887498949;

    void randomize(uint32_t Seed);
    double random();
    // randomBetween(0, T - 1): for T = 256 the result lies in 1..257 (257 only when the map gives exactly 1).
    int32_t random(int32_t T) { return randomBetween(0, T - 1); }
    // 1 + Trunc(R × (B − A + 1)) with R the next value of the map.
    int32_t randomBetween(int32_t A, int32_t B);

    // With oldVersionMode set the map uses the full-precision cosine (files of versions before 2.3).
    bool oldVersionMode = false;

    // XORs the low byte of random(256) over each byte of data, one draw per byte.
    void xorKeystream(unsigned char *data, size_t size);

private:
    double m_seed = 0; // 0: no seed given yet
    int m_state = -1;  // m_seed as a multiple of 0.0001, or -1 when it is not one
};

// What unscrambling a file tells about it.
struct ScrambleInfo {
    int majorVersion = 0;    // value of the version digit at offset 21 (outside 0..9 for a foreign file)
    int minorVersion = 0;    // value of the version digit at offset 23
    int attemptsAllowed = 0; // attempt byte 25, 0 unless 1..9
    int attemptsLeft = 0;    // attempt byte 27, 0 unless 1..9
};

// Pwd below is the password's bytes (passwordBytes of the password as typed).

// Seed of the scrambler for a password and a data length. The old-version reading mode puts the first four
// bytes side by side instead of multiplying them.
uint32_t scrambleSeed(std::string_view pwd, uint64_t Size, bool oldVersionMode = false);

// Scrambles data in place. Offsets 25 and 27 receive the attempt bytes in clear (pass 0, 0 for an unprotected file).
void scramble(std::string &MS, std::string_view pwd, uint8_t attemptsAllowed, uint8_t attemptsLeft);

// Unscrambles the bytes of a file in place; offsets 25 and 27 keep their raw bytes. Size is the length of the whole
// file (the seed depends on it), so that a prefix alone can be unscrambled; 0 means MS is the whole file.
ScrambleInfo unscramble(std::string &MS, std::string_view pwd, bool oldVersionMode = false, uint64_t Size = 0);

// The lengths n from minLength to maxLength, in increasing order, at which a file scrambled with Pwd would unscramble
// to `expected` at `offset`, judged by the file's first bytes `begin` (which must reach past the expected bytes; the
// attempt offsets must not lie among them). For a file that was cut short or grew these are the lengths it may have
// had. A few nanoseconds per length: the first draw of each seed is predicted from a few exact ones, and only seeds
// whose first state can give the expected bytes are drawn exactly.
std::vector<uint64_t> lengthsUnscramblingTo(std::string_view begin, std::string_view pwd, size_t offset,
                                            std::string_view expected, uint64_t minLength, uint64_t maxLength);

} // namespace rv
