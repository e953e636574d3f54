// hitscope.exe as a Windows binary: its version resource carries the product name and the
// project's version, it has an application icon, and the window classes still register none.
#include "support/support.h"
#include "app/startup.h"
#include "model/state.h"
#include "exe_resources.h"
#include "win/gdi.h"
#include <cstdio>
#include <vector>

namespace {

// The version and icon tests examine hitscope.exe through its resources; the last test asks about
// window classes registered in the running process. VersionOf loads the whole version block, and
// VersionInfo answers each query with a pointer into it, so the block must outlive what Fixed
// returns. The icon test follows the group directory to each image it names, then draws the icon
// and counts coloured pixels. Sizes are checked ahead of the reads that depend on them, so a
// damaged resource ends in a failed check.
struct VersionInfo {
    std::vector<char> data;
    // A string of the first translation's string table, or "(missing)".
    std::string Text(const char* name) const
    {
        // The pair is the key of the string table: language 0x0409 with code page 0x04B0 gives
        // \StringFileInfo\040904b0\ProductName.
        struct Translation {
            WORD language, codePage;
        }* translation = nullptr;
        UINT size = 0;
        void* block = (void*)data.data();
        if (!VerQueryValueA(block, "\\VarFileInfo\\Translation", (void**)&translation, &size) ||
            size < sizeof *translation)
            return "(no translation)";
        char path[128];
        snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                 translation->codePage, name);
        char* value = nullptr;
        if (!VerQueryValueA(block, path, (void**)&value, &size) || !value)
            return "(missing)";
        // The conversion to std::string copies up to the zero, so the result does not depend on
        // data afterwards.
        return value;
    }
    // The pointer leads into data: it holds only while this VersionInfo lives and data is not
    // resized. Null when the block has no complete fixed part.
    const VS_FIXEDFILEINFO* Fixed() const
    {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT size = 0;
        if (!VerQueryValueA((void*)data.data(), "\\", (void**)&fixed, &size) || size < sizeof *fixed)
            return nullptr;
        return fixed;
    }
};

VersionInfo VersionOf(const std::string& path)
{
    VersionInfo info;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size) {
        info.data.resize(size);
        // A failed read would leave a buffer of zeros that looks loaded; clearing it keeps empty
        // data as the one sign of failure.
        if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data.data()))
            info.data.clear();
    }
    return info;
}

}  // namespace

TEST(BinaryResources, VersionResourceNamesHitScopeAndTheProjectVersion)
{
    VersionInfo info = VersionOf(BesideExe("hitscope.exe"));
    ASSERT_FALSE(info.data.empty()) << "no version resource in " << BesideExe("hitscope.exe");

    struct {
        const char* name;
        std::string expected;
    } const strings[] = {
        {"ProductName", "HitScope"},
        {"ProductVersion", HITSCOPE_VERSION},
        {"FileVersion", HITSCOPE_VERSION},
        {"OriginalFilename", "hitscope.exe"},
        {"FileDescription", "HitScope live hit-test inspector"},
    };
    for (const auto& s : strings)
        EXPECT_EQ(info.Text(s.name), s.expected) << s.name;

    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(sscanf(HITSCOPE_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    const VS_FIXEDFILEINFO* fixed = info.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the major number lands in the high word: 1.2.3 gives
    // 0x00010002 here and 0x00030000 below, the fourth part being 0.
    EXPECT_EQ(fixed->dwFileVersionMS, (DWORD)MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, (DWORD)MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_APP);
}

// The icon group lists a 32- and a 16-pixel image, each present as an icon resource, and the
// 32-pixel icon draws its red cross hair.
TEST(BinaryResources, IconGroupHolds32And16PixelImages)
{
    DataFileModule exe(BesideExe("hitscope.exe"));
    ASSERT_NE(exe.get(), nullptr);
    std::string group = ResourceBytes(exe.get(), MAKEINTRESOURCEA(1), RT_GROUP_ICON);
    // The header takes 6 bytes; with fewer, reading its count would run past the string.
    ASSERT_GE(group.size(), 6u) << "no icon group 1";

#pragma pack(push, 2)
    struct GroupHeader {
        WORD reserved, type, count;
    };
    // Packed to 2 bytes, an entry takes 14 bytes as it does in the resource; with default
    // alignment it would be 16, and the second entry would be read from the wrong place.
    struct GroupEntry {
        BYTE width, height, colors, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const GroupHeader* header = (const GroupHeader*)group.data();
    EXPECT_EQ(header->type, 1);
    // An exact match, 6 + 2 * 14 = 34 bytes for two images, also keeps the loop below inside the
    // group.
    ASSERT_EQ(group.size(), sizeof(GroupHeader) + header->count * sizeof(GroupEntry));
    const GroupEntry* entries = (const GroupEntry*)(header + 1);
    std::vector<int> widths;
    for (int i = 0; i < header->count; ++i) {
        widths.push_back(entries[i].width);
        EXPECT_EQ(entries[i].width, entries[i].height);
        std::string image = ResourceBytes(exe.get(), MAKEINTRESOURCEA(entries[i].id), RT_ICON);
        EXPECT_EQ(image.size(), entries[i].bytes) << "icon image " << entries[i].id;
    }
    // The order counts too: 32 has to come before 16.
    EXPECT_EQ(widths, (std::vector<int>{32, 16}));

    HICON icon = (HICON)LoadImageA(exe.get(), MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, 0);
    ASSERT_NE(icon, nullptr);
    int red = 0;
    {
        ScopedDC screen = ScopedDC::Client(nullptr);
        ScopedMemDC dc(screen);
        // Made from the screen's DC, because a bitmap compatible with a fresh memory DC is
        // monochrome and would lose the red.
        ScopedBitmap bitmap(CreateCompatibleBitmap(screen, 32, 32));
        ScopedSelect select(dc, bitmap);
        RECT all = {0, 0, 32, 32};
        // Transparent parts of the icon leave the background showing, so it is set to a known
        // colour that is not counted.
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
        // Only pixels of exactly this red add 1 each; more than 40 of the 1024 are required.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                red += GetPixel(dc, x, y) == RGB(220, 0, 0);
    }
    DestroyIcon(icon);
    EXPECT_GT(red, 40) << "the cross hair is missing";
}

class BinaryResourcesClasses : public InspectorTest {};

// The icon is the file's only: windows of the three classes keep showing none.
TEST_F(BinaryResourcesClasses, InspectorClassesRegisterNoIcon)
{
    const char* const classes[] = {kMainClass, kLabClass, kShapeClass};
    for (const char* name : classes) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        // Stopping here matters: for a class that was not found, wc would still hold its null
        // icons and the checks below would pass.
        ASSERT_TRUE(GetClassInfoExA(AppInstance, name, &wc)) << name;
        EXPECT_EQ(wc.hIcon, nullptr) << name;
        EXPECT_EQ(wc.hIconSm, nullptr) << name;
    }
    // Asked through the window itself, this covers the class main_ really has, not one looked up
    // by name.
    EXPECT_EQ(GetClassLongPtrA(main_, GCLP_HICON), 0);
}
