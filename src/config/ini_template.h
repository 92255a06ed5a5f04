// The built-in template of pcfx.ini: eleven commented sections, each with
// its entries in a fixed order. Files: ini_template.cpp.
#pragma once
#include "config/key_registry.h"

// One entry: its comment block (title and body lines; no title: the key
// line alone) and its key line, which begins with '@'.
struct IniTemplateEntry {
    i32 keyId;
    const char *name;
    const char *title;
    const char *const *body;  // NULL-ended
    const char *keyLine;
};

struct IniTemplateSection {
    i32 id;
    const char *name;
    const char *title;                // the header's title line
    i32 hashLine;                     // a "#" line follows the title block
    const IniTemplateEntry *entries;  // ended by an entry with key id 0
};

// The section of an id 1..11; NULL for others.
const IniTemplateSection *iniTemplateSection(i32 section);

// Receives the template's lines one at a time; 0 stops the walk.
using IniLineSink = int (*)(void *context, const char *line);

// The section's header lines, ending with "[name]"; 0 when the sink stopped.
int iniTemplateHeader(const IniTemplateSection &section, IniLineSink sink, void *context);
// The entry's comment block; the key line is the caller's (it may be
// replaced by the key's value). 0 when the sink stopped.
int iniTemplateComment(const IniTemplateEntry &entry, IniLineSink sink, void *context);
