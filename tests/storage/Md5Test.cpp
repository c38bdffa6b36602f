/*
 * Checks the MD5 code and the pass-phrase scrambling built on it, against fixed digests and
 * against each other. The digest tests cover one-shot calls, piecewise updates and reuse after
 * Finish. The key tests rest on that digest, because the key of a pass phrase is the hex text of
 * its MD5. Scrambling XORs the data with the first sixteen characters of that text, so running it
 * twice restores the bytes, and work done in pieces matches a single pass only if each piece
 * starts at the right key position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "storage/Md5.h"
#include "storage/PassPhraseKey.h"
#include "support/TestFiles.h"

namespace {

// The length comes from size(), so the empty message reaches Md5Hex as a valid pointer with a
// count of 0.
std::string HexOf(const std::string& text)
{
    return Md5Hex(text.data(), text.size());
}

} // namespace

TEST(Md5Test, MatchesTheReferenceDigests)
{
    const struct
    {
        // A std::string rather than a pointer, because the long messages are built from a count
        // and a character.
        std::string message;
        const char* digest;
    } cases[] = {
        // RFC 1321, appendix A.5.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths around the padding boundaries: the length field fits into the last block
        // (55), needs one more block (56), fills a block exactly (64) or spills over (65, 120).
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexOf(c.message), c.digest) << "message of " << c.message.size() << " bytes";
    }
}

TEST(Md5Test, UpdatesInUnevenPiecesGiveTheOneShotDigest)
{
    const TBytes bytes = MakeNoiseBytes(10000, 7);
    const std::string expected = Md5Hex(bytes.data(), bytes.size());

    // MD5 works on blocks of 64 bytes. Pieces of 1 and 3 fill a block over many calls, 63 and 65
    // shift the block boundary with each call, 64 meets it exactly, and 1000 spans 15 blocks and
    // leaves 40 bytes over.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
        TMd5 md5;
        for (size_t offset = 0; offset < bytes.size(); offset += piece) {
            // The last piece may be shorter: 10000 bytes in pieces of 64 end with one of 16.
            const size_t count = std::min(piece, bytes.size() - offset);
            md5.Update(bytes.data() + offset, count);
        }
        uint8_t digest[16];
        md5.Finish(digest);
        EXPECT_EQ(Md5ToHex(digest), expected) << "pieces of " << piece;
    }
}

TEST(Md5Test, FinishStartsAFreshMessage)
{
    TMd5 md5;
    md5.Update("xyz", 3);
    uint8_t first[16];
    md5.Finish(first);
    md5.Update("abc", 3);
    uint8_t second[16];
    md5.Finish(second);
    // This is the digest of "abc" alone, so Finish must have dropped both the state and the byte
    // count left by "xyz".
    EXPECT_EQ(Md5ToHex(second), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(PassPhraseKeyTest, KeyIsTheDigestOfTheUtf8Bytes)
{
    const struct
    {
        wxString passPhrase;
        std::string key;
    } cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        // "Schlüssel": the ü counts as its two UTF-8 bytes C3 BC.
        {wxString::FromUTF8("Schl\xC3\xBCssel"), "0f511d362346c2f658bb594d5b04224e"},
        // Stored files were keyed with the bytes before the first zero byte.
        {wxString("ab\0cd", 5), "187ef4436122d1cc2f40dc2b92f0eba0"},
        {wxString(), ""},
        {wxString("\0abc", 4), ""},
    };
    // A phrase with nothing before its first zero byte gives an empty key, not the MD5 of an empty
    // message.
    for (const auto& c : cases) {
        EXPECT_EQ(DeriveEncryptionKey(c.passPhrase), c.key) << c.passPhrase.utf8_string();
    }
}

TEST(PassPhraseKeyTest, ScramblingXorsWithTheFirstSixteenKeyCharacters)
{
    TBytes bytes(40, 0);
    ScrambleBytes(bytes.data(), bytes.size(), "abc");
    // The XOR uses the characters, not the digest's binary bytes. Over zeros it leaves the key
    // itself visible: bytes 0, 16 and 32 all become '9', which is 0x39.
    const std::string key = "900150983cd24fb0";
    for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], static_cast<uint8_t>(key[i % 16])) << "byte " << i;
    }
    ScrambleBytes(bytes.data(), bytes.size(), "abc");
    EXPECT_EQ(bytes, TBytes(40, 0));
}

TEST(PassPhraseKeyTest, EmptyPassPhraseChangesNothing)
{
    const TBytes original = MakeNoiseBytes(100);
    TBytes bytes = original;
    ScrambleBytes(bytes.data(), bytes.size(), wxString());
    EXPECT_EQ(bytes, original);
    // An empty key has no character to index, so it must be a no-op at any offset, here 5.
    ScrambleWithKey(bytes.data(), bytes.size(), std::string(), 5);
    EXPECT_EQ(bytes, original);
}

TEST(PassPhraseKeyTest, ScramblingInPiecesEqualsOnePass)
{
    const size_t kPiece = 512 * 1024;
    // The 37 extra bytes make the last piece short and not a multiple of the key length.
    const TBytes original = MakeNoiseBytes(3 * kPiece + 37);
    const std::string key = DeriveEncryptionKey(wxString::FromUTF8("Kellerschl\xC3\xBCssel"));

    TBytes whole = original;
    ScrambleWithKey(whole.data(), whole.size(), key);
    // Without this check, scrambling that did nothing would pass the comparisons below.
    ASSERT_NE(whole, original);

    // Readers restart the key at every 512 KiB piece, which works because 512 KiB is a
    // multiple of 16.
    TBytes pieces = original;
    for (size_t offset = 0; offset < pieces.size(); offset += kPiece) {
        ScrambleWithKey(pieces.data() + offset, std::min(kPiece, pieces.size() - offset), key);
    }
    EXPECT_EQ(pieces, whole);

    // Pieces of any other size line up when given their offset in the unit.
    TBytes uneven = original;
    // 1001 is 62 * 16 + 9, so the second piece has to begin at key character 9.
    for (size_t offset = 0; offset < uneven.size(); offset += 1001) {
        ScrambleWithKey(uneven.data() + offset, std::min<size_t>(1001, uneven.size() - offset), key,
                        offset);
    }
    EXPECT_EQ(uneven, whole);
}
