#include "platform/workbook/XlsDecrypt.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::workbook::xls {

namespace {

constexpr const char* kOwnPassword = "The workbook is protected by a password";
constexpr const char* kUnknown = "The workbook is encrypted in a way that cannot be read";
constexpr const char* kDamaged = "A record's length does not fit its kind";

// Records whose bodies stay in the clear, for the reader to find its way before it can decrypt.
bool neverEncrypted(u16 type)
{
    switch (type) {
    case 0x0809: // BOF
    case 0x002F: // FILEPASS
    case 0x00E1: // INTERFACEHDR
    case 0x0138: // RRDHEAD
    case 0x0194: // USREXCL
    case 0x0195: // FILELOCK
    case 0x0196: // RRDINFO
        return true;
    default:
        return false;
    }
}

// The password as the digests take it: UTF-16, little-endian.
std::vector<u8> wide(std::string_view password)
{
    std::vector<u8> out;
    for (char c : password) {
        out.push_back(u8(c));
        out.push_back(0);
    }
    return out;
}

using Md5 = std::array<u8, 16>;
using Sha1 = std::array<u8, 20>;

template <typename Digest> Digest digest(const EVP_MD* kind, const std::vector<u8>& data)
{
    Digest out{};
    unsigned size = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &size, kind, nullptr) != 1 || size != out.size())
        out.fill(0); // no digest matches a verifier made with one
    return out;
}

void appendBlock(std::vector<u8>& to, u32 block)
{
    for (int i = 0; i < 4; ++i)
        to.push_back(u8(block >> (8 * i)));
}

class Rc4
{
public:
    explicit Rc4(const std::vector<u8>& key)
    {
        for (int i = 0; i < 256; ++i)
            m_s[std::size_t(i)] = u8(i);
        u8 j = 0;
        for (std::size_t i = 0; i < 256; ++i) {
            j = u8(j + m_s[i] + key[i % key.size()]);
            std::swap(m_s[i], m_s[j]);
        }
    }

    u8 next()
    {
        m_i = u8(m_i + 1);
        m_j = u8(m_j + m_s[m_i]);
        std::swap(m_s[m_i], m_s[m_j]);
        return m_s[u8(m_s[m_i] + m_s[m_j])];
    }

private:
    std::array<u8, 256> m_s{};
    u8 m_i = 0;
    u8 m_j = 0;
};

// RC4 with a key of its own for every 1,024 bytes of the stream, counted from
// the stream's start, its headers and clear records included.
class Rc4Stream
{
public:
    static constexpr std::size_t kBlock = 1024;

    // The key of a block by its number.
    virtual std::vector<u8> key(u32 block) const = 0;
    virtual ~Rc4Stream() = default;

    // Whether the verifier and its digest, encrypted one after the other with the first block's key, agree.
    bool verifies(Bytes verifier, Bytes verifierHash, const EVP_MD* kind) const
    {
        Rc4 rc4(key(0));
        std::vector<u8> plain(verifier.size);
        for (std::size_t i = 0; i < verifier.size; ++i)
            plain[i] = verifier.data[i] ^ rc4.next();
        unsigned char made[EVP_MAX_MD_SIZE];
        unsigned size = 0;
        if (EVP_Digest(plain.data(), plain.size(), made, &size, kind, nullptr) != 1 || size != verifierHash.size)
            return false;
        u8 differ = 0;
        for (std::size_t i = 0; i < size; ++i)
            differ |= u8(made[i] ^ verifierHash.data[i] ^ rc4.next());
        return differ == 0;
    }

    // Decrypts bytes [begin, end) of the stream in out; calls come in the stream's order.
    void apply(u8* out, std::size_t begin, std::size_t end)
    {
        while (begin < end) {
            const std::size_t block = begin / kBlock;
            if (!m_filled || block != m_block)
                fill(block);
            for (const std::size_t stop = std::min(end, (block + 1) * kBlock); begin < stop; ++begin)
                out[begin] ^= m_bytes[begin % kBlock];
        }
    }

private:
    // The key stream of one block.
    void fill(std::size_t block)
    {
        Rc4 rc4(key(u32(block)));
        for (u8& b : m_bytes)
            b = rc4.next();
        m_block = block;
        m_filled = true;
    }

    std::array<u8, kBlock> m_bytes{};
    std::size_t m_block = 0;
    bool m_filled = false;
};

// The older RC4 encryption: MD5 of the password, stretched with the salt, cut to 40 bits.
class StandardRc4 : public Rc4Stream
{
public:
    StandardRc4(std::string_view password, Bytes salt)
    {
        const Md5 h0 = digest<Md5>(EVP_md5(), wide(password));
        std::vector<u8> stretched;
        for (int i = 0; i < 16; ++i) {
            stretched.insert(stretched.end(), h0.begin(), h0.begin() + 5);
            stretched.insert(stretched.end(), salt.data, salt.data + salt.size);
        }
        const Md5 h1 = digest<Md5>(EVP_md5(), stretched);
        m_base.assign(h1.begin(), h1.begin() + 5);
    }

    std::vector<u8> key(u32 block) const override
    {
        std::vector<u8> data = m_base;
        appendBlock(data, block);
        const Md5 h = digest<Md5>(EVP_md5(), data);
        return {h.begin(), h.end()};
    }

private:
    std::vector<u8> m_base;
};

// The CryptoAPI RC4 encryption: SHA-1 of the salt and password, as long as the key size says.
class CryptoApiRc4 : public Rc4Stream
{
public:
    CryptoApiRc4(std::string_view password, Bytes salt, std::size_t keyBytes) : m_keyBytes(keyBytes)
    {
        std::vector<u8> data(salt.data, salt.data + salt.size);
        const std::vector<u8> pw = wide(password);
        data.insert(data.end(), pw.begin(), pw.end());
        const Sha1 h0 = digest<Sha1>(EVP_sha1(), data);
        m_base.assign(h0.begin(), h0.end());
    }

    std::vector<u8> key(u32 block) const override
    {
        std::vector<u8> data = m_base;
        appendBlock(data, block);
        const Sha1 h = digest<Sha1>(EVP_sha1(), data);
        std::vector<u8> key(h.begin(), h.begin() + std::ptrdiff_t(m_keyBytes));
        // A 40-bit key is used as 128 bits, the rest zeros.
        if (m_keyBytes == 5)
            key.resize(16, 0);
        return key;
    }

private:
    std::vector<u8> m_base;
    std::size_t m_keyBytes;
};

// ---- XOR obfuscation ------------------------------------------------------------

// The password's bytes as the obfuscation takes them (a character's low byte: the
// default password is plain ASCII), at most 15.
std::vector<u8> xorBytes(std::string_view password)
{
    std::vector<u8> out;
    for (char c : password.substr(0, 15))
        out.push_back(u8(c));
    return out;
}

u16 xorKey(const std::vector<u8>& password)
{
    static const u16 initial[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                    0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
    static const u16 matrix[105] = {
        0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
        0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
        0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
        0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
        0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
        0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
        0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
        0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};
    u16 key = initial[password.size() - 1];
    std::size_t element = 104;
    for (auto c = password.rbegin(); c != password.rend(); ++c) {
        u8 ch = *c;
        for (int bit = 0; bit < 7; ++bit, --element) {
            if (ch & 0x40)
                key ^= matrix[element];
            ch = u8(ch << 1);
        }
    }
    return key;
}

u16 xorVerifier(const std::vector<u8>& password)
{
    std::vector<u8> all{u8(password.size())};
    all.insert(all.end(), password.begin(), password.end());
    u16 verifier = 0;
    for (auto c = all.rbegin(); c != all.rend(); ++c)
        verifier = u16((((verifier >> 14) & 1) | ((verifier << 1) & 0x7FFF)) ^ *c);
    return verifier ^ 0xCE4B;
}

std::array<u8, 16> xorArray(const std::vector<u8>& password, u16 key)
{
    static const u8 pad[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                               0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};
    std::array<u8, 16> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const u8 b = i < password.size() ? password[i] : pad[i - password.size()];
        const u8 k = i % 2 ? u8(key >> 8) : u8(key & 0xFF);
        const u8 x = b ^ k;
        out[i] = u8(x >> 1 | x << 7);
    }
    return out;
}

// Every record from offset from on, its encrypted bytes [begin, end) of the stream handed to decrypt.
template <typename Decrypt> void forEachEncrypted(Bytes stream, std::size_t from, Decrypt decrypt)
{
    for (std::size_t at = from; stream.has(at, 4);) {
        const u16 type = stream.word(at);
        const std::size_t length = stream.word(at + 2);
        const std::size_t body = at + 4;
        if (!stream.has(body, length))
            break; // cut short: the reader refuses it as it is
        if (!neverEncrypted(type)) {
            // A sheet's position in the stream stays in the clear.
            const std::size_t clear = type == kBoundSheet ? std::min<std::size_t>(4, length) : 0;
            decrypt(body + clear, body + length, length);
        }
        at = body + length;
    }
}

} // namespace

bool decryptWorkbook(Bytes stream, std::size_t from, Bytes filePass, bool biff8, QByteArray& out, const char*& why)
{
    const Bytes& f = filePass;
    auto copy = [&]() {
        out = QByteArray(reinterpret_cast<const char*>(stream.data), qsizetype(stream.size));
        return reinterpret_cast<u8*>(out.data());
    };

    // XOR obfuscation: the only kind of the older version, kind 0 of BIFF8.
    const bool obfuscated = !biff8 || f.word(0) == 0;
    if (obfuscated) {
        const std::size_t at = biff8 ? 2 : 0;
        if (!f.has(at, 4)) {
            why = kDamaged;
            return false;
        }
        const std::vector<u8> password = xorBytes(kDefaultPassword);
        const u16 key = xorKey(password);
        if (f.word(at) != key || f.word(at + 2) != xorVerifier(password)) {
            why = kOwnPassword;
            return false;
        }
        const std::array<u8, 16> array = xorArray(password, key);
        u8* o = copy();
        // Each byte takes the array's byte at its offset plus its record's length.
        forEachEncrypted(stream, from, [&](std::size_t begin, std::size_t end, std::size_t length) {
            for (std::size_t i = begin; i < end; ++i) {
                const u8 x = o[i] ^ array[(i + length) % 16];
                o[i] = u8(x << 3 | x >> 5);
            }
        });
        return true;
    }

    if (f.word(0) != 1 || !f.has(2, 4)) {
        why = f.word(0) != 1 ? kUnknown : kDamaged;
        return false;
    }
    const u16 major = f.word(2);
    const u16 minor = f.word(4);
    std::unique_ptr<Rc4Stream> rc4;
    if (major == 1 && minor == 1) {
        // Salt, verifier and its MD5, 16 bytes each.
        if (!f.has(6, 48)) {
            why = kDamaged;
            return false;
        }
        rc4 = std::make_unique<StandardRc4>(kDefaultPassword, Bytes{f.data + 6, 16});
        if (!rc4->verifies(Bytes{f.data + 22, 16}, Bytes{f.data + 38, 16}, EVP_md5())) {
            why = kOwnPassword;
            return false;
        }
    } else if (major >= 2 && major <= 4 && minor == 2) {
        // Flags, the header's size, the header, then the verifier: its salt's size and
        // salt, the verifier, its hash's size and its SHA-1.
        const std::size_t headerSize = f.dword(10);
        if (!f.has(14, 32) || headerSize < 32 || !f.has(14, headerSize) || !f.has(14 + headerSize, 60)) {
            why = kDamaged;
            return false;
        }
        const Bytes header = Bytes{f.data + 14, headerSize};
        const Bytes verifier = f.from(14 + headerSize);
        const u32 algorithm = header.dword(8);
        const u32 hash = header.dword(12);
        const u32 keyBits = header.dword(16) == 0 ? 40 : header.dword(16);
        if ((algorithm != 0 && algorithm != 0x6801) || (hash != 0 && hash != 0x8004) || keyBits < 40 || keyBits > 128 ||
            keyBits % 8 != 0 || verifier.dword(0) != 16 || verifier.dword(36) != 20) {
            why = kUnknown;
            return false;
        }
        rc4 = std::make_unique<CryptoApiRc4>(kDefaultPassword, Bytes{verifier.data + 4, 16}, keyBits / 8);
        if (!rc4->verifies(Bytes{verifier.data + 20, 16}, Bytes{verifier.data + 40, 20}, EVP_sha1())) {
            why = kOwnPassword;
            return false;
        }
    } else {
        why = kUnknown;
        return false;
    }
    u8* o = copy();
    forEachEncrypted(stream, from, [&](std::size_t begin, std::size_t end, std::size_t) { rc4->apply(o, begin, end); });
    return true;
}

} // namespace platform::workbook::xls
