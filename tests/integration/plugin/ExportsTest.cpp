// The plug-in's dynamic symbol table: ShowToolsForm is the only function it exports.
#include "PluginLoader.h"

#include <QFile>

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {
// An empty error means the table was found and read; the two sets mean something only then.
struct Exported
{
    std::set<std::string> functions;
    std::set<std::string> others;
    std::string error;
};

// Defined symbols of .dynsym with global, weak or unique binding and default or protected visibility.
Exported readExports(const QString &path)
{
    Exported out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = "cannot open " + path.toStdString();
        return out;
    }
    const QByteArray data = f.readAll();
    // Gives a pointer into the file's bytes, or null when the range runs past their end. The
    // pointers stay valid as long as data does.
    auto at = [&](quint64 offset, quint64 size) -> const char * {
        return offset + size <= quint64(data.size()) ? data.constData() + offset : nullptr;
    };
    const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(at(0, sizeof(Elf64_Ehdr)));
    if (!eh || std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64) {
        out.error = "not a 64-bit ELF file";
        return out;
    }
    const auto *sections =
        reinterpret_cast<const Elf64_Shdr *>(at(eh->e_shoff, quint64(eh->e_shnum) * sizeof(Elf64_Shdr)));
    if (!sections) {
        out.error = "no section headers";
        return out;
    }
    for (int i = 0; i < eh->e_shnum; ++i) {
        const Elf64_Shdr &sh = sections[i];
        // For a symbol table, sh_link is the index of the section that holds its names; it is
        // checked before it is used as an index.
        if (sh.sh_type != SHT_DYNSYM || sh.sh_link >= eh->e_shnum) continue;
        const Elf64_Shdr &strtab = sections[sh.sh_link];
        const char *names = at(strtab.sh_offset, strtab.sh_size);
        const auto *syms = reinterpret_cast<const Elf64_Sym *>(at(sh.sh_offset, sh.sh_size));
        if (!names || !syms) {
            out.error = "truncated symbol table";
            return out;
        }
        // Symbols have a fixed size of 24 bytes, so a section of 240 bytes holds 10.
        for (quint64 k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym &s = syms[k];
            const int bind = ELF64_ST_BIND(s.st_info), type = ELF64_ST_TYPE(s.st_info);
            const int vis = ELF64_ST_VISIBILITY(s.st_other);
            // An undefined symbol is an import from another library, not an export.
            if (s.st_shndx == SHN_UNDEF || s.st_name >= strtab.sh_size) continue;
            if (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) continue;
            if (vis != STV_DEFAULT && vis != STV_PROTECTED) continue;
            const std::string name(names + s.st_name);
            // An indirect function is called like any other, so it counts as a function.
            if (type == STT_FUNC || type == STT_GNU_IFUNC)
                out.functions.insert(name);
            else
                out.others.insert(name);
        }
        // An ELF file has at most one dynamic symbol table, so the search ends with the first.
        return out;
    }
    out.error = "no dynamic symbol table";
    return out;
}

TEST(Exports, ShowToolsFormIsTheOnlyExport)
{
    const Exported e = readExports(plugintest::pluginPath());
    ASSERT_TRUE(e.error.empty()) << e.error;
    // _init and _fini are the loader's hooks; the three markers are the linker's section bounds.
    std::set<std::string> functions = e.functions, others = e.others;
    // Erasing a name that is absent does nothing, so a library built without these hooks passes
    // too.
    for (const char *loader : {"_init", "_fini"})
        functions.erase(loader);
    for (const char *marker : {"__bss_start", "_edata", "_end"})
        others.erase(marker);
    EXPECT_EQ(functions, std::set<std::string>{"ShowToolsForm"});
    std::string leaked;
    for (const std::string &o : others)
        leaked += o + " ";
    EXPECT_TRUE(others.empty()) << "exported data symbols: " << leaked;
}

TEST(Exports, ResolvableByName)
{
    // The test above reads the file's bytes; this one goes through the dynamic loader, as a host
    // would.
    EXPECT_NE(plugintest::showToolsForm(), nullptr) << plugintest::plugin().errorString().toStdString();
}
} // namespace
