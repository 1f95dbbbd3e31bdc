/*
 * Appends JSON text to a string. appendJsonNumber gets decimal digits from grisu2 and places the
 * point or exponent; grisu2 scales the double by a cached power of ten, and digits() stops as soon
 * as its digits lie within the bounds of that double. JsonWriter adds the layout, one space of
 * indent per level: filled_ holds a flag per open bracket, true once it has an entry, and
 * afterKey_ keeps a value on its key's line. Inside an object a key must come before each value,
 * and brackets must be closed in pairs.
 */
#include "engine/json_write.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vel {

namespace {

// --- doubles: Grisu2 (Loitsch, "Printing floating-point numbers quickly and accurately with
// integers", 2010), with the cached powers 10^k at every eighth k and the scaled exponent kept
// in [-60, -32]. The digits must stay exactly these: the dumps are compared byte for byte.

struct Fp {
    std::uint64_t f;
    int e;
};

// The upper half of the 128-bit product, rounded half up.
Fp times(Fp x, Fp y) {
    // Long multiplication in 32-bit halves. mid sums the parts that carry into the upper word,
    // with 2^31 added for the rounding; its terms together fit 64 bits. Dropping the low 64 bits
    // is what adds 64 to the exponent.
    const std::uint64_t a = x.f >> 32, b = x.f & 0xFFFFFFFFu, c = y.f >> 32, d = y.f & 0xFFFFFFFFu;
    const std::uint64_t ac = a * c, bc = b * c, ad = a * d, bd = b * d;
    const std::uint64_t mid = (bd >> 32) + (ad & 0xFFFFFFFFu) + (bc & 0xFFFFFFFFu) + (std::uint64_t{1} << 31);
    return {ac + (ad >> 32) + (bc >> 32) + (mid >> 32), x.e + y.e + 64};
}

// Shifts until the top bit is set, leaving the value the same. f must not be 0, which would shift
// by 64; appendJsonNumber handles zero before calling grisu2.
Fp normalized(Fp x) {
    const int s = std::countl_zero(x.f);
    return {x.f << s, x.e - s};
}

// The value is f * 2^e = 10^k: the entry for k = 4 is 0x9C40 * 2^48 * 2^-50 = 40000 / 4 = 10000.
struct CachedPower {
    std::uint64_t f;
    int e;
    int k;
};

// 10^k = f * 2^e, f rounded to 64 bits, for k = -300, -292, ..., 340.
constexpr CachedPower kPowers[] = {
    {0xAB70FE17C79AC6CA, -1060, -300},
    {0xFF77B1FCBEBCDC4F, -1034, -292},
    {0xBE5691EF416BD60C, -1007, -284},
    {0x8DD01FAD907FFC3C, -980, -276},
    {0xD3515C2831559A83, -954, -268},
    {0x9D71AC8FADA6C9B5, -927, -260},
    {0xEA9C227723EE8BCB, -901, -252},
    {0xAECC49914078536D, -874, -244},
    {0x823C12795DB6CE57, -847, -236},
    {0xC21094364DFB5637, -821, -228},
    {0x9096EA6F3848984F, -794, -220},
    {0xD77485CB25823AC7, -768, -212},
    {0xA086CFCD97BF97F4, -741, -204},
    {0xEF340A98172AACE5, -715, -196},
    {0xB23867FB2A35B28E, -688, -188},
    {0x84C8D4DFD2C63F3B, -661, -180},
    {0xC5DD44271AD3CDBA, -635, -172},
    {0x936B9FCEBB25C996, -608, -164},
    {0xDBAC6C247D62A584, -582, -156},
    {0xA3AB66580D5FDAF6, -555, -148},
    {0xF3E2F893DEC3F126, -529, -140},
    {0xB5B5ADA8AAFF80B8, -502, -132},
    {0x87625F056C7C4A8B, -475, -124},
    {0xC9BCFF6034C13053, -449, -116},
    {0x964E858C91BA2655, -422, -108},
    {0xDFF9772470297EBD, -396, -100},
    {0xA6DFBD9FB8E5B88F, -369, -92},
    {0xF8A95FCF88747D94, -343, -84},
    {0xB94470938FA89BCF, -316, -76},
    {0x8A08F0F8BF0F156B, -289, -68},
    {0xCDB02555653131B6, -263, -60},
    {0x993FE2C6D07B7FAC, -236, -52},
    {0xE45C10C42A2B3B06, -210, -44},
    {0xAA242499697392D3, -183, -36},
    {0xFD87B5F28300CA0E, -157, -28},
    {0xBCE5086492111AEB, -130, -20},
    {0x8CBCCC096F5088CC, -103, -12},
    {0xD1B71758E219652C, -77, -4},
    {0x9C40000000000000, -50, 4},
    {0xE8D4A51000000000, -24, 12},
    {0xAD78EBC5AC620000, 3, 20},
    {0x813F3978F8940984, 30, 28},
    {0xC097CE7BC90715B3, 56, 36},
    {0x8F7E32CE7BEA5C70, 83, 44},
    {0xD5D238A4ABE98068, 109, 52},
    {0x9F4F2726179A2245, 136, 60},
    {0xED63A231D4C4FB27, 162, 68},
    {0xB0DE65388CC8ADA8, 189, 76},
    {0x83C7088E1AAB65DB, 216, 84},
    {0xC45D1DF942711D9A, 242, 92},
    {0x924D692CA61BE758, 269, 100},
    {0xDA01EE641A708DEA, 295, 108},
    {0xA26DA3999AEF774A, 322, 116},
    {0xF209787BB47D6B85, 348, 124},
    {0xB454E4A179DD1877, 375, 132},
    {0x865B86925B9BC5C2, 402, 140},
    {0xC83553C5C8965D3D, 428, 148},
    {0x952AB45CFA97A0B3, 455, 156},
    {0xDE469FBD99A05FE3, 481, 164},
    {0xA59BC234DB398C25, 508, 172},
    {0xF6C69A72A3989F5C, 534, 180},
    {0xB7DCBF5354E9BECE, 561, 188},
    {0x88FCF317F22241E2, 588, 196},
    {0xCC20CE9BD35C78A5, 614, 204},
    {0x98165AF37B2153DF, 641, 212},
    {0xE2A0B5DC971F303A, 667, 220},
    {0xA8D9D1535CE3B396, 694, 228},
    {0xFB9B7CD9A4A7443C, 720, 236},
    {0xBB764C4CA7A44410, 747, 244},
    {0x8BAB8EEFB6409C1A, 774, 252},
    {0xD01FEF10A657842C, 800, 260},
    {0x9B10A4E5E9913129, 827, 268},
    {0xE7109BFBA19C0C9D, 853, 276},
    {0xAC2820D9623BF429, 880, 284},
    {0x80444B5E7AA7CF85, 907, 292},
    {0xBF21E44003ACDD2D, 933, 300},
    {0x8E679C2F5E44FF8F, 960, 308},
    {0xD433179D9C8CB841, 986, 316},
    {0x9E19DB92B4E31BA9, 1013, 324},
    {0xEB96BF6EBADF77D9, 1039, 332},
    {0xAF87023B9BF0EE6B, 1066, 340},
};
// powerFor computes its index from these, so they must match the table's first k and its spacing.
constexpr int kFirstPower = -300;
constexpr int kPowerStep = 8;
constexpr int kAlpha = -60;

// The cached power that brings a number of binary exponent `e` into [alpha, gamma].
const CachedPower& powerFor(int e) {
    // For 1.0, high has e = -63: f = 2, k = 0 + 1 = 1, and the index 308 / 8 = 38 picks 10^4. Its
    // exponent -50 gives products with -63 - 50 + 64 = -49, inside [-60, -32]. The 1 is added only
    // for positive f because dividing a negative f already rounds up.
    const int f = kAlpha - e - 1;
    const int k = (f * 78913) / (1 << 18) + (f > 0);   // ceil(f * log10(2))
    return kPowers[(-kFirstPower + k + (kPowerStep - 1)) / kPowerStep];
}

// Sets pow10 to the weight of n's first digit: 1562 gives 4 and 1000. The limit of 10 stops pow10
// before it overflows 32 bits.
int digitCount(std::uint32_t n, std::uint32_t& pow10) {
    int count = 1;
    pow10 = 1;
    while (count < 10 && n / pow10 >= 10) {
        pow10 *= 10;
        ++count;
    }
    return count;
}

// Moves the last digit down while that brings the digits nearer to w and keeps them inside the
// interval: `dist` is from the upper bound to w, `rest` from the upper bound to the digits.
void roundTowards(char* buf, int len, std::uint64_t dist, std::uint64_t delta, std::uint64_t rest, std::uint64_t tenK) {
    // With dist 25, rest 3, delta 40 and tenK 10, rest goes to 13 and then 23; a step to 33 would
    // land 8 past w instead of 2 short of it, so the loop stops.
    while (rest < dist && delta - rest >= tenK && (rest + tenK < dist || dist - rest > rest + tenK - dist)) {
        --buf[len - 1];
        rest += tenK;
    }
}

// The digits of a number between low and high (same exponent, in [-60, -32]) nearest to w;
// `exp10` gets the power of ten of the last digit.
int digits(char* buf, int& exp10, Fp low, Fp w, Fp high) {
    std::uint64_t delta = high.f - low.f;
    std::uint64_t dist = high.f - w.f;
    // Splits high at its binary point. A shift of at least 32 makes the whole part fit 32 bits,
    // and one of at most 60 leaves room to multiply the fraction by 10.
    const int shift = -high.e;
    const std::uint64_t one = std::uint64_t{1} << shift;
    auto whole = static_cast<std::uint32_t>(high.f >> shift);
    std::uint64_t fraction = high.f & (one - 1);

    int len = 0;
    std::uint32_t pow10 = 1;
    for (int n = digitCount(whole, pow10); n > 0;) {
        buf[len++] = static_cast<char>('0' + whole / pow10);
        whole %= pow10;
        --n;
        const std::uint64_t rest = (std::uint64_t{whole} << shift) + fraction;
        // Stopping here puts zeros in place of the n digits left; the part cut off is no wider
        // than the interval, so the result is not below low.
        if (rest <= delta) {
            exp10 += n;
            roundTowards(buf, len, dist, delta, rest, std::uint64_t{pow10} << shift);
            return len;
        }
        pow10 /= 10;
    }
    int m = 0;
    for (;;) {
        // delta and dist are scaled along with the fraction, so `one` remains the weight of the
        // last digit written.
        fraction *= 10;
        buf[len++] = static_cast<char>('0' + (fraction >> shift));
        fraction &= one - 1;
        ++m;
        delta *= 10;
        dist *= 10;
        if (fraction <= delta) break;
    }
    exp10 -= m;
    roundTowards(buf, len, dist, delta, fraction, one);
    return len;
}

// The digits of a finite v > 0: the value is buf * 10^exp10.
int grisu2(char* buf, int& exp10, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>(bits >> 52);
    // Exponent 0 marks subnormals, which have no hidden bit. The sign bit has to be clear here, or
    // it would end up in `biased`.
    const Fp x = biased == 0 ? Fp{fraction, -1074} : Fp{fraction | (std::uint64_t{1} << 52), biased - 1075};
    // The bounds halfway to the neighbours; the lower one is nearer at a power of two.
    const bool lowerCloser = fraction == 0 && biased > 1;
    // In units of 2^x.e, high is f + 1/2 and low is f - 1/2, or f - 1/4 where the lower neighbour
    // is nearer.
    const Fp high = normalized({2 * x.f + 1, x.e - 1});
    Fp low = lowerCloser ? Fp{4 * x.f - 1, x.e - 2} : Fp{2 * x.f - 1, x.e - 1};
    // Brought to high's exponent, so digits() can subtract the f fields directly; w reaches the
    // same exponent by its own normalizing.
    low = {low.f << (low.e - high.e), high.e};
    const Fp w = normalized(x);

    const CachedPower& p = powerFor(high.e);
    const Fp c{p.f, p.e};
    const Fp cw = times(w, c), cLow = times(low, c), cHigh = times(high, c);
    // The digits will be those of v * 10^k, so 10^-k brings the value back.
    exp10 = -p.k;
    // One unit in from each bound: the products are off by up to one.
    return digits(buf, exp10, {cLow.f + 1, cLow.e}, cw, {cHigh.f - 1, cHigh.e});
}

// Writes a sign and at least two digits: -7 gives e-07, 300 gives e+300.
char* exponent(char* out, int e) {
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
}

// --- strings

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
    const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const auto cont = [&](std::size_t k) { return (b(k) & 0xC0u) == 0x80u; };
    const unsigned c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) return 0;   // overlong, surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) return 0;   // overlong, past U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void appendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    char* o = buf;
    // signbit rather than v < 0, so that negative zero is written as -0.0.
    if (std::signbit(v)) {
        *o++ = '-';
        v = -v;
    }
    if (v == 0.0) {
        out.append(buf, o);
        out += "0.0";
        return;
    }
    char d[20];
    int exp10 = 0;
    const int k = grisu2(d, exp10, v);
    // For 0.0015 the digits are 15 with exp10 = -4: k = 2 and n = -2, so two zeros stand between
    // the point and the digits.
    const int n = k + exp10;   // where the point goes, counted from the first digit
    constexpr int kMaxPoint = 15, kMinPoint = -4;
    if (k <= n && n <= kMaxPoint) {   // 1500.0
        o = std::copy(d, d + k, o);
        o = std::fill_n(o, n - k, '0');
        *o++ = '.';
        *o++ = '0';
    } else if (0 < n && n <= kMaxPoint) {   // 15.25
        o = std::copy(d, d + n, o);
        *o++ = '.';
        o = std::copy(d + n, d + k, o);
    } else if (kMinPoint < n && n <= 0) {   // 0.0015
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -n, '0');
        o = std::copy(d, d + k, o);
    } else {   // 1.5e-07
        *o++ = d[0];
        if (k > 1) {
            *o++ = '.';
            o = std::copy(d + 1, d + k, o);
        }
        o = exponent(o, n - 1);
    }
    out.append(buf, o);
}

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x80 && c != '"' && c != '\\') {
            out += c;
            ++i;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (u < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 15];
                } else if (const std::size_t n = utf8Length(s.substr(i)); n > 0) {
                    out.append(s.substr(i, n));
                    i += n;
                    continue;
                } else {
                    // A byte that starts no valid sequence becomes U+FFFD and only that byte is
                    // skipped, so two bad bytes give two replacements.
                    out += "\xEF\xBF\xBD";
                }
        }
        ++i;
    }
    out += '"';
}

JsonWriter& JsonWriter::key(std::string_view name) {
    newLine(filled_.size());
    appendJsonString(out_, name);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

// Ends the previous entry and starts the next: the comma is written only when the bracket already
// has an entry, so none trails the last one. At top level there is no line break.
void JsonWriter::newLine(std::size_t depth) {
    if (!filled_.empty()) {
        out_ += filled_.back() ? ",\n" : "\n";
        filled_.back() = true;
    }
    out_.append(depth, ' ');
}

// A value after a key stays on the line that key() began, and the flag is used up; an array entry
// starts its own line.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!filled_.empty()) newLine(filled_.size());
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

void JsonWriter::boolean(bool b) {
    beforeValue();
    out_ += b ? "true" : "false";
}

void JsonWriter::integer(long long n) {
    beforeValue();
    out_ += std::to_string(n);
}

void JsonWriter::number(double v) {
    beforeValue();
    appendJsonNumber(out_, v);
}

void JsonWriter::string(std::string_view s) {
    beforeValue();
    appendJsonString(out_, s);
}

void JsonWriter::numbers(std::span<const float> values) {
    bool finite = !values.empty();
    for (const float v : values) finite = finite && std::isfinite(v);
    if (!finite) {   // null is no number: a column, as other arrays are
        beginArray();
        for (const float v : values) number(v);
        endArray();
        return;
    }
    beforeValue();
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out_ += ", ";
        // The float is widened to double and the digits are those of the double, so 0.1f does not
        // come out as 0.1.
        appendJsonNumber(out_, values[i]);
    }
    out_ += ']';
}

// beforeValue() runs first because the bracket is itself an entry of the enclosing level; pushing
// earlier would mark and indent the wrong one.
void JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    filled_.push_back(false);
}

// Needs a matching open(), as back() on an empty stack is undefined. The pop comes before the
// indent so that the bracket lines up with the line that opened it; an empty pair stays on one
// line.
void JsonWriter::close(char bracket) {
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled) {
        out_ += '\n';
        out_.append(filled_.size(), ' ');
    }
    out_ += bracket;
}

}  // namespace vel
