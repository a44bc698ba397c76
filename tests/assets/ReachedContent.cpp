/*
 * Collects what the game's content and code reach into the sets of SReach, then checks the shipped
 * classes and templates against them. The add calls fill `classes`, `names`, `prefixes` and
 * `templates`. The reached queries read those sets, so every add call must come before them.
 * reachedTemplates walks from the templates named outside the collections through the templates
 * each reached one names, and reachedClasses adds the classes of those templates to the classes
 * made outside them. reachProblems compares both results with the shipped lists and the
 * exceptions, and declaredClasses supplies the code's class names by scanning source text.
 */
#include "tests/assets/ReachedContent.h"

#include <cctype>

#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "tests/assets/SourceLiterals.h"

namespace oskel::test {

namespace {

// Turns the reader's wide strings into UTF-8 so they compare with the std::string sets.
std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }

// The pieces of a ";"-separated list, trimmed of blanks, empty ones left out.
std::vector<std::string> listItems(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    // Uses `<=` so the piece after the last ";" is handled too: "A; B;" gives "A", then "B", then
    // an empty piece at 5 that is skipped, and the loop stops at 6; empty text gives no items.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        size_t a = start, b = end;
        while (a < b && std::isspace(static_cast<unsigned char>(text[a])) != 0) ++a;
        while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])) != 0) --b;
        if (b > a) items.push_back(text.substr(a, b - a));
        start = end + 1;
    }
    return items;
}

// The properties of a scene file's nodes (and of their states' SetProps) that name templates.
bool namesTemplates(const std::string& property) {
    return property == "TemplateName" || property == "ObjTemplate" ||
           property == "ObjTemplateIDs" || property == "BirdTemplateID";
}

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A literal the code completes with a number: letters that end in a letter, the name of
// templates such as "Game_MaterialsButton1" to "Game_MaterialsButton5".
bool isIdentifier(const std::string& text) {
    // Only a leading digit is refused: "3D" fails, while "Game_Button3" passes, and addSource
    // decides alone whether a literal is also a prefix.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) != 0) return false;
    for (char c : text)
        if (!identifierChar(c)) return false;
    return true;
}

void problemsOfExceptions(const std::vector<SUnplaced>& list, const std::string& kind,
                          std::vector<std::string>& problems) {
    std::set<std::string> seen;
    for (const SUnplaced& entry : list) {
        // A set insert that fails marks a repeat, and one entry can be reported both as a repeat
        // and for a missing or empty reason.
        if (!seen.insert(entry.name).second)
            problems.push_back(std::string(entry.name) + ": listed twice among the unplaced " +
                               kind);
        if (!entry.reason || !*entry.reason)
            problems.push_back(std::string(entry.name) + ": listed among the unplaced " + kind +
                               " without a reason");
    }
}

}  // namespace

void SReach::addSceneFile(CXmlReader* reader, const std::set<std::string>& registered) {
    if (!reader) return;
    // Nesting of node elements: 1 is the file's root. Below a collection's root, each node at
    // level 2 is a template; what it holds counts for it alone.
    u32 depth = 0;
    // Set only when the root (depth 1) makes a TemplateCollectionNode, and stays set for the rest
    // of the file.
    bool collection = false;
    SPart part;
    std::string partName;
    // Merges the current part into the template of that name, so a name met twice gets the union
    // of both parts; a part whose name was never read is dropped.
    auto endTemplate = [&] {
        if (!partName.empty()) {
            SPart& into = templates[partName];
            into.classes.insert(part.classes.begin(), part.classes.end());
            into.templates.insert(part.templates.begin(), part.templates.end());
        }
        part = SPart();
        partName.clear();
    };
    while (reader->read()) {
        if (reader->getNodeType() == XmlNodeElementEnd && reader->getNodeName() == L"SceneNode") {
            if (collection && depth == 2) endTemplate();
            if (depth > 0) --depth;
            continue;
        }
        if (reader->getNodeType() != XmlNodeElement) continue;
        const bool inTemplate = collection && depth >= 2;
        if (reader->getNodeName() == L"SceneNode") {
            // A node that refers to another file adds no class and does not change the depth.
            if (!reader->getAttributeValue(L"File").empty()) continue;
            const std::string type = narrow(reader->getAttributeValue(L"Type"));
            const std::string override = narrow(reader->getAttributeValue(L"ClassOverride"));
            // Type "MeshNode" with a registered ClassOverride "Foo" makes "Foo"; an override that
            // is not registered falls back to "MeshNode".
            const std::string made =
                !override.empty() && registered.count(override) != 0 ? override : type;
            // An empty element is not counted, so depth grows only for nodes that hold children.
            if (!reader->isEmptyElement()) ++depth;
            // The collection's root lands at depth 1, where template_ is false, so it counts in
            // `classes`; its children at depth 2 and below count in the current part.
            if (depth == 1 && made == "TemplateCollectionNode") collection = true;
            const bool template_ = collection && depth >= 2;
            (template_ ? part.classes : classes).insert(made);
            continue;
        }
        // inTemplate was computed before any depth change, so a property at depth 2 belongs to the
        // template node itself.
        const std::string property = narrow(reader->getAttributeValue(L"Name"));
        // Only the first "Name" property at depth 2 names the template; a later one falls through
        // to the template-name check and is ignored there.
        if (inTemplate && depth == 2 && partName.empty() && property == "Name") {
            partName = narrow(reader->getAttributeValue(L"Value"));
            continue;
        }
        if (!namesTemplates(property)) continue;
        for (const std::string& name : listItems(narrow(reader->getAttributeValue(L"Value"))))
            (inTemplate ? part.templates : names).insert(name);
    }
    // A template left open by a cut file still counts.
    if (collection) endTemplate();
}

void SReach::addTable(CXmlReader* reader) {
    if (!reader) return;
    while (reader->read()) {
        if (reader->getNodeType() != XmlNodeElement) continue;
        // Takes every attribute of every element, whatever its name, so numbers and other text
        // land in `names` as well; they matter only if they equal a template name.
        for (u32 i = 0; i < reader->getAttributeCount(); ++i)
            for (const std::string& name :
                 listItems(narrow(reader->getAttributeValue(static_cast<s32>(i)))))
                names.insert(name);
    }
}

void SReach::addSource(const std::string& text, bool isRegistration,
                       const std::set<std::string>& registered) {
    for (const std::string& literal : stringLiterals(text)) {
        if (!isIdentifier(literal)) continue;
        names.insert(literal);
        // "Game_MaterialsButton" becomes a prefix, while "Game_MaterialsButton1" stays a whole
        // name only.
        if (!std::isdigit(static_cast<unsigned char>(literal.back()))) prefixes.insert(literal);
        if (isRegistration || registered.count(literal) == 0) continue;
        // The class's own name, where it defines its class-name getter, makes nothing.
        if (text.find(literal + "::getClassName") != std::string::npos ||
            text.find(literal + "::getThisClassName") != std::string::npos)
            continue;
        classes.insert(literal);
    }
}

// Matches an exact name, or strips the trailing digits and looks up what is left:
// "Game_MaterialsButton5" strips one digit and finds the prefix "Game_MaterialsButton". A name
// with no trailing digit, or made only of digits, never matches a prefix.
bool SReach::named(const std::string& name) const {
    if (names.count(name) != 0) return true;
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) --digits;
    return digits > 0 && digits < name.size() && prefixes.count(name.substr(0, digits)) != 0;
}

std::set<std::string> SReach::reachedTemplates() const {
    std::set<std::string> reached;
    std::vector<std::string> pending;
    for (const auto& [name, part] : templates)
        if (named(name)) pending.push_back(name);
    // Depth-first with a stack; the reached set makes a template that is pushed twice, or a cycle
    // of templates, end after one visit.
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!reached.insert(name).second) continue;
        const auto found = templates.find(name);
        if (found == templates.end()) continue;
        for (const std::string& other : found->second.templates)
            if (templates.count(other) != 0 && reached.count(other) == 0) pending.push_back(other);
    }
    return reached;
}

std::set<std::string> SReach::reachedClasses() const {
    // Classes made outside the collections are always reached, whatever the templates do.
    std::set<std::string> reached = classes;
    for (const std::string& name : reachedTemplates()) {
        const auto found = templates.find(name);
        if (found != templates.end())
            reached.insert(found->second.classes.begin(), found->second.classes.end());
    }
    return reached;
}

std::vector<std::string> reachProblems(const SShipped& shipped, const SReach& reach,
                                       const SExceptions& exceptions,
                                       std::vector<std::string>* unplaced) {
    std::vector<std::string> problems;
    problemsOfExceptions(exceptions.classes, "classes", problems);
    problemsOfExceptions(exceptions.templates, "templates", problems);
    problemsOfExceptions(exceptions.unstarted, "classes of the code", problems);
    // Returns null only when the name is not listed; a listed entry without a reason gives "", so
    // it still counts as an exception, and its missing reason is already reported above.
    auto reasonOf = [](const std::vector<SUnplaced>& list, const std::string& name) {
        for (const SUnplaced& entry : list)
            if (name == entry.name) return entry.reason ? entry.reason : "";
        return static_cast<const char*>(nullptr);
    };
    auto check = [&](const std::vector<std::string>& names, const std::vector<SUnplaced>& list,
                     bool isClass) {
        const std::string kind = isClass ? "the node class " : "the template ";
        // The set drops repeated shipped names, so each is checked and reported once, in sorted
        // order.
        const std::set<std::string> shippedNames(names.begin(), names.end());
        const std::set<std::string> reachedNames =
            isClass ? reach.reachedClasses() : reach.reachedTemplates();
        for (const std::string& name : shippedNames) {
            const bool reached = reachedNames.count(name) != 0;
            const char* reason = reasonOf(list, name);
            // A listed name that is reached is reported and skipped; an unreached one goes to
            // `unplaced` whether listed or not, and is a problem only if unlisted.
            if (reached && reason)
                problems.push_back(kind + name + " is placed now: take it off the unplaced list");
            if (reached) continue;
            if (unplaced) unplaced->push_back(kind + name + ": " + (reason ? reason : ""));
            if (!reason)
                problems.push_back(kind + name +
                                   " reaches no player: no scene file, table, template, "
                                   "spawner or code of the game places it (place it, or list "
                                   "it as unplaced with its reason)");
        }
        // Reports list entries that name nothing shipped of this kind.
        for (const SUnplaced& entry : list)
            if (shippedNames.count(entry.name) == 0)
                problems.push_back(std::string(entry.name) + ": listed as unplaced, but the " +
                                   "game ships no such " + (isClass ? "class" : "template"));
    };
    check(shipped.classes, exceptions.classes, true);
    check(shipped.templates, exceptions.templates, false);
    // Unstarted classes are not checked against the reach, only against the classes the code
    // declares; those found are passed on to `unplaced`.
    for (const SUnplaced& entry : exceptions.unstarted) {
        if (shipped.codeClasses.count(entry.name) == 0)
            problems.push_back(std::string(entry.name) +
                               ": listed as never started, but the game's code declares no "
                               "such class");
        else if (unplaced)
            unplaced->push_back(std::string("the class ") + entry.name + ": " +
                                (entry.reason ? entry.reason : ""));
    }
    return problems;
}

std::set<std::string> declaredClasses(const std::string& text) {
    std::set<std::string> names;
    for (const char* keyword : {"class ", "struct "}) {
        const std::string word(keyword);
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            // Skips a keyword that ends a longer word, so "subclass X {" does not yield X.
            if (at > 0 && identifierChar(text[at - 1])) continue;
            size_t begin = at + word.size();
            size_t end = begin;
            while (end < text.size() && identifierChar(text[end])) ++end;
            size_t next = end;
            while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])) != 0)
                ++next;
            // "final" may stand between the name and what follows it.
            if (text.compare(next, 5, "final") == 0) {
                next += 5;
                while (next < text.size() &&
                       std::isspace(static_cast<unsigned char>(text[next])) != 0)
                    ++next;
            }
            // Requires a name followed by ":" or "{": "struct SPart {" gives SPart, "class X final
            // : B" gives X, and "class CXmlReader;" gives nothing.
            if (end > begin && next < text.size() && (text[next] == ':' || text[next] == '{'))
                names.insert(text.substr(begin, end - begin));
        }
    }
    return names;
}

}  // namespace oskel::test
