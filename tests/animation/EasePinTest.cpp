/*
 * Guards the animator's easing curves in two ways. The first test runs a table of inputs through
 * the by-enum float call, the function pointer for the same curve and the vector call, and
 * compares each result with a stored float bit pattern, so even a change in rounding fails. The
 * second walks the tween facility's own ease enum, finds the animator curve of the same name and
 * collects the names whose results differ in any bit. That collection must equal a fixed list, so
 * a curve that starts to differ fails, and so does a listed one that stops differing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>

#include "animation/Equations.h"
#include "platform/tween/Ease.h"

namespace ir::anim {
namespace {

// Every curve's float result at a spread of (t, b, c, d), recorded as bit patterns from the
// curves as they shipped. Saved animations and tuned scenes rely on these values; a refactor of
// the easing code must not move a single bit.
struct PinCase {
    // Time, start value, change and duration, in the order the curves take them. The change is
    // added to the start and is not the end value: linear at t = 0.3 with b = 2, c = -5, d = 1.7
    // gives 2 - 5 * 0.17647, about 1.1176.
    float t, b, c, d;
};
// The first seven cases run the unit square, where the result is the bare fraction. The others
// bring in a nonzero start, a falling change and durations other than 1, so a curve that
// mishandles b, c or d shows up. The order matters, because position i here belongs to bits[i] in
// each row.
constexpr PinCase kCases[] = {{0, 0, 1, 1},        {0.1f, 0, 1, 1},      {0.25f, 0, 1, 1},
                              {0.5f, 0, 1, 1},     {0.7f, 0, 1, 1},      {0.9f, 0, 1, 1},
                              {1, 0, 1, 1},        {0.3f, 2, -5, 1.7f},  {1.2f, -1, 3, 1.7f},
                              {1.7f, 10, 4, 1.7f}, {0.05f, 0, 100, 0.8f}};
// Taken from the array so that the loop and the row width follow it. A case added without a new
// pattern in the rows still compiles: the missing elements become zero, and the new case is then
// compared with the bits of 0.0f.
constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

// One curve's results, with one pattern for each entry of kCases.
struct PinRow {
    // The curve's numeric enum value. The test casts this number and ignores the row's position,
    // so renumbering the enum would pair rows with the wrong curves.
    int ease;
    // IEEE single-precision patterns, for example 0x3F000000 for 0.5 and 0x41600000 for 14.
    // Comparing integers also tells -0 from +0, which a float comparison treats as equal.
    std::uint32_t bits[kCaseCount];
};
// clang-format off
constexpr PinRow kPinned[] = {
    {0, {0x00000000u, 0x3DCCCCCDu, 0x3E800000u, 0x3F000000u, 0x3F333333u, 0x3F666666u, 0x3F800000u, 0x3F8F0F10u, 0x3F8F0F10u, 0x41600000u, 0x40C80000u}},
    {1, {0x00000000u, 0x3C23D70Bu, 0x3D800000u, 0x3E800000u, 0x3EFAE147u, 0x3F4F5C28u, 0x3F800000u, 0x3FEC11B7u, 0x3EFD57B4u, 0x41600000u, 0x3EC80000u}},
    {2, {0x00000000u, 0x3E428F5Cu, 0x3EE00000u, 0x3F400000u, 0x3F68F5C2u, 0x3F7D70A4u, 0x3F800000u, 0x3EC8319Cu, 0x3FDEC834u, 0x41600000u, 0x4141C000u}},
    {3, {0x00000000u, 0x3CA3D70Bu, 0x3E000000u, 0x3F000000u, 0x3F51EB85u, 0x3F7AE148u, 0x3F800000u, 0x3FD8236Fu, 0x3FBD9064u, 0x41600000u, 0x3F480000u}},
    {4, {0x00000000u, 0x3E3851EBu, 0x3EC00000u, 0x3F000000u, 0x3F147AE1u, 0x3F51EB84u, 0x3F800000u, 0x3F0BF55Eu, 0x3F411B76u, 0x41600000u, 0x413B8000u}},
    {5, {0x00000000u, 0x3A83126Fu, 0x3C800000u, 0x3E000000u, 0x3EAF9DB2u, 0x3F3A9FBDu, 0x3F800000u, 0x3FFC7B99u, 0x3D61EF40u, 0x41600000u, 0x3CC80000u}},
    {6, {0x00000000u, 0x3E8AC086u, 0x3F140000u, 0x3F600000u, 0x3F791687u, 0x3F7FBE77u, 0x3F800000u, 0xBE546300u, 0x3FF63AE0u, 0x41600000u, 0x418CD200u}},
    {7, {0x00000000u, 0x3B83126Fu, 0x3D800000u, 0x3F000000u, 0x3F645A1Cu, 0x3F7EF9DBu, 0x3F800000u, 0x3FF1EE63u, 0x3FD8EB86u, 0x41600000u, 0x3DC80000u}},
    {8, {0x00000000u, 0x3E79DB22u, 0x3EE00000u, 0x3F000000u, 0x3F083127u, 0x3F418936u, 0x3F800000u, 0x3E358A30u, 0x3F1ACF12u, 0x41600000u, 0x41840800u}},
    {9, {0x00000000u, 0x38D1B718u, 0x3B800000u, 0x3D800000u, 0x3E75DCC6u, 0x3F27F62Au, 0x3F800000u, 0x3FFF611Bu, 0xBE82A720u, 0x41600000u, 0x3AC80000u}},
    {10, {0x00000000u, 0x3EB013ACu, 0x3F2F0000u, 0x3F700000u, 0x3F7DED29u, 0x3F7FF972u, 0x3F800000u, 0xBF334190u, 0x3FFD2060u, 0x41600000u, 0x41B604E0u}},
    {11, {0x00000000u, 0x3A51B718u, 0x3D000000u, 0x3F000000u, 0x3F6F6944u, 0x3F7FCB92u, 0x3F800000u, 0x3FFB08D8u, 0x3FE90304u, 0x41600000u, 0x3C480000u}},
    {12, {0x00000000u, 0x3E972474u, 0x3EF00000u, 0x3F000000u, 0x3F0346DCu, 0x3F346DC5u, 0x3F800000u, 0xBD7CF4C0u, 0x3F0B09F9u, 0x41600000u, 0x41A58700u}},
    {13, {0x00000000u, 0x3727C5ADu, 0x3A800000u, 0x3D000000u, 0x3E2C1A8Au, 0x3F172A59u, 0x3F800000u, 0x3FFFE3F6u, 0xBEF2D052u, 0x41600000u, 0x38C80000u}},
    {14, {0x00000000u, 0x3ED1AB4Eu, 0x3F434000u, 0x3F780000u, 0x3F7F60BFu, 0x3F7FFF58u, 0x3F800000u, 0xBF8D9376u, 0x3FFF27A4u, 0x41600000u, 0x41DCA492u}},
    {15, {0x00000000u, 0x3927C5ADu, 0x3C800000u, 0x3F000000u, 0x3F760BF6u, 0x3F7FF584u, 0x3F800000u, 0x3FFE3F5Bu, 0x3FF27A40u, 0x41600000u, 0x3AC80000u}},
    {16, {0x00000000u, 0x3EAC1D2Au, 0x3EF80000u, 0x3F000000u, 0x3F014F8Bu, 0x3F29F16Au, 0x3F800000u, 0xBE5DA010u, 0x3F048BA3u, 0x41600000u, 0x41C2D620u}},
    {17, {0x00000000u, 0x3C49B6C0u, 0x3D9BE510u, 0x3E95F61Au, 0x3F0BC747u, 0x3F57F3E9u, 0x3F800000u, 0x3FE79184u, 0x3F29AC46u, 0x41600000u, 0x3EF68B00u}},
    {18, {0x00000000u, 0x3E20305Cu, 0x3EC3EF16u, 0x3F3504F3u, 0x3F641901u, 0x3F7CD925u, 0x3F800000u, 0x3F21B61Cu, 0x3FD7BE22u, 0x41600000u, 0x411CD3D2u}},
    {19, {0x00000000u, 0x3CC878F0u, 0x3E15F61Au, 0x3F000000u, 0x3F4B3C8Cu, 0x3F79BC38u, 0x3F800000u, 0x3FD011C9u, 0x3FB3B4B4u, 0x41600000u, 0x3F75F2E4u}},
    {20, {0x00000000u, 0x3E1E377Au, 0x3EB504F3u, 0x3F000000u, 0x3F187222u, 0x3F587221u, 0x3F800000u, 0x3F2F155Cu, 0x3F4D8FB8u, 0x41600000u, 0x411C1280u}},
    {21, {0x00000000u, 0x3A79DB22u, 0x3B944057u, 0x3CF7CED9u, 0x3DFDF3B6u, 0x3EFF7CEBu, 0x3F7FBE77u, 0x3FFE8427u, 0xBF1CC5DAu, 0x415FEF9Eu, 0x3D4F48CAu}},
    {22, {0x00000000u, 0x3F0020C5u, 0x3F52F4B7u, 0x3F783F7Eu, 0x3F7E4107u, 0x3F7FC169u, 0x3F800000u, 0xBFC41BB0u, 0x3FFD8042u, 0x41600000u, 0x420CC5D1u}},
    {23, {0x00000000u, 0x3ABE76C8u, 0x3C77CED9u, 0x3F001062u, 0x3F781FBEu, 0x3F7FA0B4u, 0x3F800000u, 0x3FFCB62Fu, 0x3FF5204Eu, 0x41600000u, 0x3D877100u}},
    {24, {0x00000000u, 0x3EC03128u, 0x3EF83F7Eu, 0x3F000000u, 0x3F01DF3Bu, 0x3F1FDF3Au, 0x3F7FDF3Bu, 0xBE9250B0u, 0x3F062033u, 0x415FF7CFu, 0x41E80D75u}},
    {25, {0x00000000u, 0x3BA44080u, 0x3D0210A0u, 0x3E0930A4u, 0x3E925BDEu, 0x3F106984u, 0x3F800000u, 0x3FF5F4AEu, 0xBDFFF950u, 0x41600000u, 0x3E483200u}},
    {26, {0x00000000u, 0x3EDF2CF8u, 0x3F2953FDu, 0x3F5DB3D7u, 0x3F74355Cu, 0x3F7EB77Fu, 0x3F800000u, 0xBF561C34u, 0x3FEF03F0u, 0x41600000u, 0x420B31B1u}},
    {27, {0x00000000u, 0x3C258320u, 0x3D8930A4u, 0x3F000000u, 0x3F666666u, 0x3F7D69F4u, 0x3F800000u, 0x3FEB6815u, 0x3FDB44B8u, 0x41600000u, 0x3EC8C990u}},
    {28, {0x00000000u, 0x3E999999u, 0x3EDDB3D7u, 0x3F000000u, 0x3F0AAFA2u, 0x3F333332u, 0x3F800000u, 0x3DC04E80u, 0x3F221088u, 0x41600000u, 0x41C1A630u}},
    {29, {0x00000000u, 0x3B000000u, 0xBBB504F3u, 0xBC800007u, 0x3E000000u, 0xBE800005u, 0x3F800000u, 0x4000085Fu, 0xBF1CC345u, 0x41600000u, 0x3DDA1A0Cu}},
    {30, {0x00000000u, 0x3FA00000u, 0x3F695F62u, 0x3F820000u, 0x3F808000u, 0x3F7F8000u, 0x3F800000u, 0xC0880881u, 0x4000DE2Au, 0x41600000u, 0x42A66F71u}},
    {31, {0x00000000u, 0x39B1D0E9u, 0x3C441B7Bu, 0x3F000000u, 0x3F79DF24u, 0x3F7FE9C6u, 0x3F800000u, 0x4001AB2Au, 0x3FF67A92u, 0x41600000u, 0x3DDF7F72u}},
    {32, {0x00000000u, 0x3F100000u, 0x3F020000u, 0x3F000000u, 0x3F020000u, 0x3EE00004u, 0x3F800000u, 0xBECE9690u, 0x3F06502Cu, 0x41600000u, 0x42886972u}},
    {33, {0x00000000u, 0xBC6A8632u, 0xBD835A08u, 0xBDB39AC0u, 0x3DBE316Eu, 0x3F17570Bu, 0x3F800000u, 0x400C34B7u, 0xBF316480u, 0x41600000u, 0xBF1945ECu}},
    {34, {0x00000000u, 0x3ED151EAu, 0x3F5141C3u, 0x3F8B39ACu, 0x3F8A43FBu, 0x3F81D50Cu, 0x3F800000u, 0xBF9CE248u, 0x400F1077u, 0x41600000u, 0x41D798C6u}},
    {35, {0x00000000u, 0xBD19AD0Eu, 0xBDCC25FEu, 0x3F000000u, 0x3F8A1737u, 0x3F84CD69u, 0x3F800000u, 0x401A6E3Bu, 0x400FF404u, 0x41600000u, 0xBFD68DF8u}},
    {36, {0x00000000u, 0x3EB4AF73u, 0x3F0B39ACu, 0x3F000000u, 0x3EE690E3u, 0x3F25A845u, 0x3F800000u, 0xBEE71448u, 0x3EB3483Eu, 0x41600000u, 0x41C52B7Bu}},
    {37, {0x00000000u, 0x3C428F80u, 0x3CE00000u, 0x3E700000u, 0x3EA3851Cu, 0x3F6CA3D6u, 0x3F800000u, 0x3FD82370u, 0x3D193F20u, 0x41600000u, 0x3FABE000u}},
    {38, {0x00000000u, 0x3D9AE148u, 0x3EF20000u, 0x3F440000u, 0x3F6E3D70u, 0x3F7CF5C2u, 0x3F800000u, 0x3F528BF4u, 0x3FEABD90u, 0x41600000u, 0x403D1000u}},
    {39, {0x00000000u, 0x3CF5C290u, 0x3DF00000u, 0x3F000000u, 0x3F747AE2u, 0x3F7851ECu, 0x3F800000u, 0x3FC8FB92u, 0x3FE9F39Au, 0x41600000u, 0x3FF3C000u}},
    {40, {0x00000000u, 0x3E1AE148u, 0x3EC40000u, 0x3F000000u, 0x3F1D1EB8u, 0x3F5947ADu, 0x3F800000u, 0xBEB5D030u, 0x3F5AAF64u, 0x41600000u, 0x40BD1000u}},
};
// clang-format on

TEST(EasePin, FrameworkCurvesKeepTheirExactValues) {
    // A curve added to the enum breaks the build here until it has a row. Only the number of rows
    // is checked, so a repeated ease value would pass unnoticed.
    static_assert(sizeof(kPinned) / sizeof(kPinned[0]) == kEaseCurveCount);
    for (const PinRow& row : kPinned) {
        // Inside this namespace Ease is the animator's enum, which is a different type from
        // ir::Ease used in the next test.
        const auto ease = static_cast<Ease>(row.ease);
        const EaseFloat f = Equations::Function(ease);
        // Fatal on purpose, since f is called below and a null pointer would crash the run instead
        // of failing the test.
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < kCaseCount; ++i) {
            const PinCase& c = kCases[i];
            // The trace names the row and the case, as the loops would otherwise report failures
            // from the same few source lines.
            SCOPED_TRACE(testing::Message() << "curve " << row.ease << " case " << i);
            EXPECT_EQ(
                std::bit_cast<std::uint32_t>(Equations::ChangeFloat(c.t, c.b, c.c, c.d, ease)),
                row.bits[i]);
            // The pointer from Function must give the same bits as the by-enum call, so the two
            // ways in cannot drift apart.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f(c.t, c.b, c.c, c.d)), row.bits[i]);
            // Start and change are built from single numbers, and one component is enough to show
            // that the vector path rounds like the float path. The axes are told apart in
            // EquationsTest.
            const Vec3 v = Equations::ChangeVector(c.t, Vec3(c.b), Vec3(c.c), c.d, ease);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(v.y), row.bits[i]);
        }
    }
}

// The tween facility and the animator compute a curve of the same name with the same formula,
// except where the tween facility keeps its own on purpose (exact expo ends, per-half back and
// elastic in-out).
TEST(EasePin, TheTweenFacilitySharesEveryCurveButItsDeliberateOwn) {
    // Spelled as ir::Ease spells them, with a small first letter, because the names inserted below
    // come from that enum.
    const std::set<std::string> own = {"easeInExpo",    "easeOutExpo",      "easeInOutExpo",
                                       "easeInOutBack", "easeInOutElastic", "spring"};
    // A set, so a curve that differs at several sample times is still listed once.
    std::set<std::string> differing;
    // Only the tween facility's names are walked. A curve that the animator alone has is not
    // looked at here.
    for (const auto& [name, value] : enumNames(ir::Ease{})) {
        std::string animName = name;
        // The two enums differ in the case of the first letter: easeInQuad becomes EaseInQuad
        // before the lookup.
        animName[0] = static_cast<char>(std::toupper(animName[0]));
        // Neither of these two is compared by value. Linear is skipped, and Spring is entered as
        // differing without a lookup, which is why the expected list holds it.
        if (animName == "Linear" || animName == "Spring") {
            if (animName == "Spring") differing.insert(name);
            continue;
        }
        // -1 means no match, which the check after the search relies on.
        int animValue = -1;
        // Ease{} selects the animator's names here, where the outer loop passes ir::Ease{}.
        for (const auto& [n, v] : enumNames(Ease{}))
            if (animName == n) animValue = v;
        // A tween curve without a namesake ends the test at once, because -1 must not go on to
        // Function and the call through its result.
        ASSERT_GE(animValue, 0) << name;
        const EaseFloat f = Equations::Function(static_cast<Ease>(animValue));
        // With b = 0, c = 1 and d = 1 the animator's result is the plain fraction, so it can be
        // compared with ir::ease directly. The samples include 0.5, where two-part curves change
        // halves, but neither end.
        for (float t : {0.05f, 0.3f, 0.5f, 0.77f, 0.95f})
            if (std::bit_cast<std::uint32_t>(ir::ease(static_cast<ir::Ease>(value), t)) !=
                std::bit_cast<std::uint32_t>(f(t, 0, 1, 1)))
                differing.insert(name);
    }
    // Equality works in both directions: an unplanned difference adds a name, and a listed curve
    // that comes to match removes one.
    EXPECT_EQ(differing, own);
}

}  // namespace
}  // namespace ir::anim
