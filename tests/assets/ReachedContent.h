#pragma once

// What the game's content and code reach: the node classes its scene files make (or its code
// makes by name) and the templates its scene files, tables and code name. The asset lint holds
// every registered node class and every template of a collection against it: what nothing
// reaches never reaches the player, unless it stands in a list of deliberate exceptions with its
// reason.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace oskel {
class CXmlReader;
}

namespace oskel::test {

struct SReach {
    // What one template of a collection makes and names.
    struct SPart {
        std::set<std::string> classes;
        std::set<std::string> templates;
    };

    // A scene file: the class of every node element (the registered ClassOverride, else its
    // Type; File children are other files) and every template its nodes or their states name
    // (TemplateName, a spawner's ObjTemplate, a once spawner's ObjTemplateIDs, a circling
    // bird's BirdTemplateID; lists split at ";"). In a template collection these count only for
    // the template they stand in, once something reaches that template.
    void addSceneFile(CXmlReader* reader, const std::set<std::string>& registered);
    // A table (an XML file that is no scene file): every attribute value, split at ";".
    void addTable(CXmlReader* reader);
    // A source file of the game's code: its string literals name templates (whole, or without
    // the number the code adds: "Game_MaterialsButton" reaches "Game_MaterialsButton1") and
    // classes that the code makes by name through the node factory. A class's own name
    // (written where the class defines getClassName) does not count; nor do the registration
    // tables, passed as `isRegistration`.
    void addSource(const std::string& text, bool isRegistration,
                   const std::set<std::string>& registered);

    // What is reached once the templates that reached templates name are followed.
    std::set<std::string> reachedClasses() const;
    std::set<std::string> reachedTemplates() const;

    std::set<std::string> classes;           // made outside the collections
    std::set<std::string> names;             // names outside the collections
    std::set<std::string> prefixes;          // names the code completes with a number
    std::map<std::string, SPart> templates;  // the collections' templates by name

private:
    bool named(const std::string& name) const;
};

// A deliberate exception: a class or template that nothing places, or a class of the game's
// code that play never starts, with why.
struct SUnplaced {
    const char* name;
    const char* reason;
};

// The lists the check compares against the reach.
struct SShipped {
    std::vector<std::string> classes;    // every registered node class
    std::vector<std::string> templates;  // every template of every collection
    std::set<std::string> codeClasses;   // the classes the game's code declares
};

struct SExceptions {
    std::vector<SUnplaced> classes;
    std::vector<SUnplaced> templates;
    std::vector<SUnplaced> unstarted;  // classes of the code, not nodes or templates
};

// The problems: a shipped class or template that nothing reaches and no exception names; an
// exception that is reached now, names nothing shipped (or no class of the code) or gives no
// reason. `unplaced` gets every unreached name with its reason ("" for none).
std::vector<std::string> reachProblems(const SShipped& shipped, const SReach& reach,
                                       const SExceptions& exceptions,
                                       std::vector<std::string>* unplaced = nullptr);

// The class names a source text declares ("class X" or "struct X" followed by ":" or "{").
std::set<std::string> declaredClasses(const std::string& text);

}  // namespace oskel::test
