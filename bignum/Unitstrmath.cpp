// The string big-number core: fixed-precision numbers in radix-complement cells, read from
// and written to text in any base from 2 to 64. All state is static and nothing is
// allocated: two operand records, a wide result record, two scratch records, the pending
// error code, the parse cursor and the output text.
#include "bignum/Unitstrmath.h"
#include "bignum/StrNum.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace korvel {

using namespace strmath;

namespace {

constexpr char kDigitAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz%$";
constexpr char kExponentChars[] = "^";
constexpr char kSignChars[] = "-+";
constexpr char kPointChars[] = ".";
constexpr int kExponentBase = 10;
constexpr int kRoundingMode = 0; // half to even, judged on the first dropped cell
constexpr bool kZeroBeforePoint = true;
constexpr bool kPointMarksInexact = true;
constexpr bool kStrictTail = true;
constexpr bool kFoldCase = true;
constexpr int kMultiplierCells = kPrecisionDigits + kGuardDigits + 1; // 31
constexpr int kKeptCells = kPrecisionDigits + kGuardDigits;           // 30

std::uint8_t operandACells[kOperandCells];
std::uint8_t operandBCells[kOperandCells];
std::uint8_t resultCells[kResultCells];
std::uint8_t productCells[kOperandCells];
std::uint8_t roundCells[kOperandCells];

StrNum operandA{0, operandACells, kOperandCells, 0};
StrNum operandB{0, operandBCells, kOperandCells, 0};
StrNum resultR{0, resultCells, kResultCells, 0};
StrNum scratchProduct{0, productCells, kOperandCells, 0};
StrNum scratchRound{0, roundCells, kOperandCells, 0};

int strmathError = 0;
const char* cursor = nullptr;
// A sign, "0." and 30 digits, or a digit, a point and 29 digits, then "^", a sign and six
// exponent digits: 42 characters at most, with room to spare.
char outputText[64];
char exponentBuffer[16];

bool validBase(int base)
{
    return base >= 2 && base <= 64;
}

// Records a fault unless one is pending: the first fault wins.
void raise(int code)
{
    if (strmathError == 0)
        strmathError = code;
}

bool isOneOf(char ch, const char* set)
{
    for (; *set != '\0'; ++set)
        if (*set == ch)
            return true;
    return false;
}

char upper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

int magnitude(int value)
{
    return value < 0 ? -value : value;
}

} // namespace

int cellSign(int d, int base)
{
    if (2 * d >= base)
        return -1;
    if (2 * d == base - 1)
        return 0;
    return 1;
}

int strmathPendingError()
{
    return strmathError;
}

void snClear(StrNum& num)
{
    std::memset(num.cells, 0, static_cast<std::size_t>(num.cellCount));
    num.exponent = 0;
    num.inexact = 0;
}

int snZeroFrom(const StrNum& num, int index)
{
    // The tail of the wide result record is long and nearly always zero: compare it in
    // blocks against zeros rather than cell by cell.
    static constexpr std::uint8_t kZeros[64] = {};
    int k = index < 0 ? 0 : index;
    while (k < num.cellCount) {
        const int block = num.cellCount - k < 64 ? num.cellCount - k : 64;
        if (std::memcmp(num.cells + k, kZeros, static_cast<std::size_t>(block)) != 0)
            return 0;
        k += block;
    }
    return 1;
}

int snIsPlainInteger(const StrNum& num)
{
    if (num.inexact != 0 || num.exponent < 0 || num.exponent > kPrecisionDigits)
        return 0;
    return snZeroFrom(num, num.exponent + 1);
}

int digitValue(char ch)
{
    const char wanted = kFoldCase ? upper(ch) : ch;
    if (wanted == '\0')
        return -1;
    for (int v = 0; kDigitAlphabet[v] != '\0'; ++v) {
        const char candidate = kFoldCase ? upper(kDigitAlphabet[v]) : kDigitAlphabet[v];
        if (candidate == wanted)
            return v;
    }
    return -1;
}

char digitChar(int value)
{
    if (value < 0 || value >= static_cast<int>(sizeof kDigitAlphabet) - 1)
        return '?';
    return kDigitAlphabet[value];
}

const char* exponentText(int value, int base)
{
    if (!validBase(base))
        base = kExponentBase;
    char digits[40];
    int count = 0;
    // Widened so that the most negative int has a magnitude too.
    std::int64_t rest = value < 0 ? -static_cast<std::int64_t>(value) : value;
    do {
        digits[count++] = digitChar(static_cast<int>(rest % base));
        rest /= base;
    } while (rest > 0);
    char* out = exponentBuffer;
    if (value < 0)
        *out++ = kSignChars[0];
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return exponentBuffer;
}

void snShiftRight(StrNum& num, int count, int base)
{
    if (count <= 0)
        return;
    const int n = num.cellCount;
    if (count >= n) {
        if (!snZeroFrom(num, 0))
            num.inexact = 1;
        std::memset(num.cells, 0, static_cast<std::size_t>(n));
        num.exponent = 0;
        return;
    }
    const std::uint8_t fill =
        (base != 0 && cellSign(num.cells[0], base) < 0) ? static_cast<std::uint8_t>(base - 1) : 0;
    if (!snZeroFrom(num, n - count))
        num.inexact = 1;
    std::memmove(num.cells + count, num.cells, static_cast<std::size_t>(n - count));
    std::memset(num.cells, fill, static_cast<std::size_t>(count));
    num.exponent += count;
}

void snNegate(StrNum& num, int base)
{
    int last = num.cellCount - 1;
    while (last >= 0 && num.cells[last] == 0)
        --last;
    if (last < 0)
        return; // zero stays zero
    const bool wasNegative = cellSign(num.cells[0], base) < 0;
    num.cells[last] -= 1;
    for (int k = 0; k <= last; ++k)
        num.cells[k] = static_cast<std::uint8_t>(base - 1 - num.cells[k]);
    // The most negative value has no positive counterpart in as many cells.
    if (wasNegative && cellSign(num.cells[0], base) < 0)
        snShiftRight(num, 1, 0);
}

bool snNormalize(StrNum& num, int base)
{
    const int n = num.cellCount;
    const int fill = cellSign(num.cells[0], base) < 0 ? base - 1 : 0;
    if (magnitude(num.exponent) > kMaxExponent)
        return false;
    int count = 0;
    while (count < n && num.cells[count] == fill)
        ++count;
    if (fill == 0 && count == n) {
        num.exponent = 0;
        return true;
    }
    const int next = count < n ? num.cells[count] : 0;
    // Keep one fill cell when the first remaining cell would read with the other sign.
    if (count > 0 && cellSign(next, base) != cellSign(fill, base))
        --count;
    if (count > 0) {
        num.exponent -= count;
        std::memmove(num.cells, num.cells + count, static_cast<std::size_t>(n - count));
        std::memset(num.cells + (n - count), 0, static_cast<std::size_t>(count));
    }
    return true;
}

void snSubtract(StrNum& r, const StrNum& x, int base)
{
    const int m = r.cellCount < x.cellCount ? r.cellCount : x.cellCount;
    const int s = cellSign(r.cells[0], base);
    // Below x's last non-zero cell nothing changes and no borrow starts: begin there.
    int k = m - 1;
    while (k > 0 && x.cells[k] == 0)
        --k;
    int borrow = 0;
    for (; k >= 0; --k) {
        const int t = r.cells[k] - x.cells[k] - borrow;
        borrow = t < 0 ? 1 : 0;
        r.cells[k] = static_cast<std::uint8_t>(t + borrow * base);
    }
    // A result whose sign moved away from both operands' overflowed into a new cell.
    if (cellSign(x.cells[0], base) != s && cellSign(r.cells[0], base) != s) {
        snShiftRight(r, 1, 0);
        r.cells[0] = static_cast<std::uint8_t>(s > 0 ? 0 : base - 1);
    }
}

int snMulDigit(StrNum& dst, const StrNum& src, int factor, int carry, int base)
{
    const int m = dst.cellCount < src.cellCount ? dst.cellCount : src.cellCount;
    for (int k = m - 1; k >= 0; --k) {
        const int v = src.cells[k] * factor + carry;
        dst.cells[k] = static_cast<std::uint8_t>(v % base);
        carry = v / base;
    }
    return carry;
}

int snGreaterOrEqual(const StrNum& x, const StrNum& y)
{
    const int m = x.cellCount < y.cellCount ? x.cellCount : y.cellCount;
    for (int k = 0; k < m; ++k)
        if (x.cells[k] != y.cells[k])
            return x.cells[k] > y.cells[k] ? 1 : 0;
    return 1;
}

bool snMultiply(int sign, StrNum& r, StrNum& x, StrNum& y, int base)
{
    snNegate(x, base);
    const int e = y.exponent + x.exponent + 1;
    snClear(r);
    if (magnitude(e) > kMaxExponent || magnitude(x.exponent) > kMaxExponent ||
        magnitude(y.exponent) > kMaxExponent) {
        r.exponent = kOverflowExponent;
        return false;
    }
    // Subtracting the negated partial products accumulates +x * y; x moves one cell down
    // for each multiplier cell and keeps its sign fill. A zero multiplier cell adds
    // nothing, so its pass only shifts; those shifts are gathered and made at once. That
    // moves the same cells off the end as single shifts would, as long as fewer cells are
    // shifted than x holds (31 of 62 in the core's records).
    const int multiplierCells = y.cellCount < kMultiplierCells ? y.cellCount : kMultiplierCells;
    const bool gather = multiplierCells < x.cellCount;
    int pendingShift = 0;
    for (int i = 0; i < multiplierCells; ++i) {
        ++pendingShift;
        if (y.cells[i] == 0 && gather)
            continue;
        snShiftRight(x, pendingShift, base);
        pendingShift = 0;
        if (y.cells[i] == 0)
            continue;
        snMulDigit(scratchProduct, x, y.cells[i], 0, base);
        snSubtract(r, scratchProduct, base);
    }
    snShiftRight(x, pendingShift, base);
    r.exponent = e;
    r.inexact |= x.inexact | y.inexact;
    if (sign < 0)
        snNegate(r, base);
    return snNormalize(r, base);
}

bool snDivide(int sign, StrNum& q, StrNum& n, StrNum& d, int qlen, int base)
{
    snClear(q);
    const int qe = n.exponent - d.exponent + 1;
    if (magnitude(n.exponent) > kMaxExponent || magnitude(qe) > kMaxExponent ||
        magnitude(d.exponent) > kMaxExponent || snZeroFrom(d, 0)) {
        q.exponent = kOverflowExponent;
        return false;
    }
    snShiftRight(n, 1, 0);
    for (int i = 0; i <= qlen; ++i) {
        if (i >= q.cellCount) {
            q.exponent = kOverflowExponent;
            return false;
        }
        while (snGreaterOrEqual(n, d)) {
            // A quotient cell that would reach the base means the divisor lost its
            // significant cells off the end of its record: the quotient cannot be formed.
            if (q.cells[i] >= base - 1) {
                q.exponent = kOverflowExponent;
                return false;
            }
            q.cells[i] += 1;
            snSubtract(n, d, base);
        }
        snShiftRight(d, 1, 0);
    }
    q.exponent = qe;
    if (sign < 0) {
        snNegate(q, base);
        snNegate(n, base);
    }
    q.inexact |= n.inexact | d.inexact;
    snNormalize(n, base);
    return snNormalize(q, base);
}

void snRound(StrNum& num, int mode, int keep, int base)
{
    int pos = keep;
    if (num.cells[0] == 0 || num.cells[0] == base - 1)
        ++pos; // a sign cell is not a significant digit
    if (pos < 1 || pos >= num.cellCount)
        return; // nothing is dropped
    if (!snZeroFrom(num, pos))
        num.inexact = 1;
    bool up = false;
    if (mode == 0) {
        const int dropped = 2 * num.cells[pos];
        up = dropped > base || (dropped == base && (num.cells[pos - 1] & 1) != 0);
    }
    if (up) {
        // Cells 0..pos-1 at b-1 read as minus one unit in cell pos-1: subtracting them adds
        // that unit, and the subtraction's overflow repair takes a carry into a new cell.
        snClear(scratchRound);
        const int ones = pos < scratchRound.cellCount ? pos : scratchRound.cellCount;
        std::memset(scratchRound.cells, base - 1, static_cast<std::size_t>(ones));
        snSubtract(num, scratchRound, base);
    }
    std::memset(num.cells + pos, 0, static_cast<std::size_t>(num.cellCount - pos));
}

int snParse(StrNum& num, const char* text, int base, int pending)
{
    strmathError = pending;
    snClear(num);
    if (text == nullptr || !validBase(base)) {
        raise(EINVAL);
        return 0;
    }
    cursor = text;

    int sign = 1;
    if (isOneOf(*cursor, kSignChars)) {
        sign = *cursor == kSignChars[0] ? -1 : 1;
        ++cursor;
    }

    // Positions count cells and can run past any int on a long enough text.
    bool digitSeen = false;
    bool pointSeen = false;
    std::int64_t pointPosition = 0;
    std::int64_t cellPosition = 0;

    while (*cursor == '0') {
        digitSeen = true;
        ++cursor;
    }
    if (isOneOf(*cursor, kPointChars)) {
        // A point right after the leading zeros: the zeros after it only move the point.
        pointSeen = true;
        ++cursor;
        while (*cursor == '0') {
            --pointPosition;
            digitSeen = true;
            ++cursor;
        }
    }

    while (*cursor != '\0' && !isOneOf(*cursor, kExponentChars)) {
        if (isOneOf(*cursor, kPointChars)) {
            if (pointSeen)
                break;
            pointSeen = true;
            pointPosition = cellPosition;
            if (kPointMarksInexact)
                num.inexact = 1;
            ++cursor;
            continue;
        }
        const int v = digitValue(*cursor);
        if (v < 0 || v >= base)
            break;
        digitSeen = true;
        if (cellPosition < num.cellCount)
            num.cells[cellPosition] = static_cast<std::uint8_t>(v);
        else if (v != 0)
            num.inexact = 1;
        ++cellPosition;
        ++cursor;
    }

    std::int64_t exponent = 0;
    const bool hasExponent = isOneOf(*cursor, kExponentChars);
    if (hasExponent && !digitSeen) {
        // An exponent mark with nothing before it: the mantissa is 1.
        if (num.cellCount > 0)
            num.cells[0] = 1;
        cellPosition = 1;
        digitSeen = true;
    }
    if (!pointSeen)
        pointPosition = cellPosition;

    if (hasExponent) {
        ++cursor;
        int exponentSign = 1;
        if (isOneOf(*cursor, kSignChars)) {
            exponentSign = *cursor == kSignChars[0] ? -1 : 1;
            ++cursor;
        }
        for (;;) {
            const int v = digitValue(*cursor);
            if (v < 0 || v >= kExponentBase)
                break;
            exponent = exponent * kExponentBase + v;
            ++cursor;
            if (exponent > kMaxExponent) {
                raise(ERANGE);
                break;
            }
        }
        exponent *= exponentSign;
    }

    if (!digitSeen)
        raise(EINVAL);
    else if (kStrictTail && (digitValue(*cursor) >= 0 || isOneOf(*cursor, kPointChars) ||
                             isOneOf(*cursor, kExponentChars)))
        raise(EINVAL);

    // Anything this far out fails normalisation; the clamp only keeps it inside an int.
    exponent += pointPosition - 1;
    constexpr std::int64_t kClamp = 10 * static_cast<std::int64_t>(kMaxExponent);
    if (exponent > kClamp)
        exponent = kClamp;
    if (exponent < -kClamp)
        exponent = -kClamp;
    num.exponent = static_cast<std::int32_t>(exponent);

    if (cellSign(num.cells[0], base) <= 0)
        snShiftRight(num, 1, 0); // a leading 0 cell so that the magnitude reads non-negative
    if (!snNormalize(num, base))
        raise(EDOM);
    return sign;
}

const char* snFormat(StrNum& num, int base)
{
    if (!validBase(base))
        raise(EINVAL);
    else
        snRound(num, kRoundingMode, kKeptCells, base);
    if (strmathError != 0 || magnitude(num.exponent) > kMaxExponent) {
        raise(ERANGE);
        errno = strmathError;
        return nullptr;
    }

    char* out = outputText;
    if (cellSign(num.cells[0], base) < 0) {
        *out++ = kSignChars[0];
        snNegate(num, base);
    }
    const bool exponentForm = num.inexact != 0 || !snIsPlainInteger(num);

    int i = 0;
    int exponent = num.exponent;
    if (num.cellCount > 1 && num.cells[0] == 0 && num.cells[1] != 0) {
        i = 1;
        --exponent;
    }

    int last;
    if (exponentForm) {
        if (kZeroBeforePoint && exponent == -1) {
            *out++ = '0';
            exponent = 0;
        } else {
            *out++ = digitChar(num.cells[i]);
            ++i;
        }
        const int lastKept = (kKeptCells - 1 < num.cellCount - 1) ? kKeptCells - 1 : num.cellCount - 1;
        last = lastKept;
        while (last >= 0 && num.cells[last] == 0)
            --last;
        if (num.inexact != 0 && last < i)
            last = i; // an inexact number shows at least one cell after the point
        if (last > lastKept)
            last = lastKept;
        if (last >= i)
            *out++ = kPointChars[0];
    } else {
        last = i + exponent;
    }
    for (; i <= last; ++i)
        *out++ = digitChar(num.cells[i]);
    *out = '\0';

    if (exponentForm && exponent != 0) {
        *out++ = kExponentChars[0];
        const char* digits = exponentText(exponent, kExponentBase);
        while (*digits != '\0')
            *out++ = *digits++;
        *out = '\0';
    }
    return outputText;
}

const char* strmathMultiply(const char* a, const char* b, int base)
{
    const int signA = snParse(operandA, a, base, 0);
    const int signB = snParse(operandB, b, base, strmathError);
    if (validBase(base)) {
        // The first text is the multiplier, whose first 31 cells take part.
        snMultiply(signA * signB, resultR, operandB, operandA, base);
    } else {
        snClear(resultR);
    }
    return snFormat(resultR, base);
}

const char* strmathDivide(const char* a, const char* b, int base)
{
    const int signA = snParse(operandA, a, base, 0);
    const int signB = snParse(operandB, b, base, strmathError);
    const int qlen = operandA.exponent - operandB.exponent + 1;
    if (!validBase(base)) {
        snClear(resultR);
    } else if (qlen > kMaxExponent) {
        raise(EDOM);
        snClear(resultR);
    } else if (qlen + 1 > kOperandCells) {
        // More quotient cells than a divisor record can be shifted across.
        raise(ERANGE);
        snClear(resultR);
    } else {
        snDivide(signA * signB, resultR, operandA, operandB, qlen, base);
    }
    // An integer quotient prints plainly while it is below the plain limit, whatever was
    // lost on the way.
    resultR.inexact = 0;
    return snFormat(resultR, base);
}

} // namespace korvel
