#include "platform/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>

namespace {

// One converter per direction, opened once; iconv descriptors are not thread-safe, so each is guarded.
struct Converter {
    iconv_t cd;
    std::mutex lock;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between GBK and UTF-8");
    }
    ~Converter() { iconv_close(cd); }
};

Converter& encoder() {
    static Converter c("GBK", "UTF-8");
    return c;
}
Converter& decoder() {
    static Converter c("UTF-8", "GBK");
    return c;
}

int utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Converts input through cd. At a sequence the target cannot hold, writes `replacement`
// and skips `skip(in)` input bytes.
template <typename Skip>
QByteArray convert(Converter& conv, const QByteArray& input, const QByteArray& replacement, Skip skip) {
    std::lock_guard guard(conv.lock);
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    out.reserve(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut short at the end): replace and go on.
        out.append(replacement);
        size_t n = std::min(inLeft, static_cast<size_t>(skip(static_cast<unsigned char>(*in))));
        in += n;
        inLeft -= n;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

namespace Gbk {

QByteArray fromUnicode(const QString& text) {
    if (text.isEmpty()) return {};
    return convert(encoder(), text.toUtf8(), QByteArrayLiteral("?"), utf8Length);
}

QString toUnicode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    QByteArray utf8 = convert(decoder(), bytes, QByteArrayLiteral("\xEF\xBF\xBD"),
                              [](unsigned char) { return 1; });
    return QString::fromUtf8(utf8);
}

qsizetype unencodableAt(const QString& text) {
    if (text.isEmpty()) return -1;
    // A character GBK cannot hold comes back from the round trip as "?": the first place where
    // the round trip differs from the text is that character.
    const QString back = toUnicode(fromUnicode(text));
    if (back == text) return -1;
    qsizetype i = 0;
    while (i < text.size() && i < back.size() && text[i] == back[i]) ++i;
    return i;
}

QString characterAt(const QString& text, qsizetype at) {
    if (at < 0 || at >= text.size()) return {};
    const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return text.mid(at, length);
}

bool holdsUnsendableMark(const QString& text) { return text.contains(QChar(UnsendableMark)); }

qsizetype wholeLength(const QByteArray& bytes) {
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool lead = b >= 0x81 && b <= 0xFE;
        if (!lead) {
            ++i;
        } else if (i + 1 < n) {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

} // namespace Gbk
