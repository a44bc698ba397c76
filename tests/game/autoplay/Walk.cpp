/*
 * Turns the text of a walk into an SWalk: header lines fill the profile and seed, and every other
 * non-empty line becomes one SWalkStep. parseWalk splits each line with splitWords. It sends lines
 * that start with a header word to parseHeader until the first step line, and every later line to
 * parseStep. It then requires the last step to be quit or ended, and requires every player named
 * by active, upgrades or set to have a player line. loadWalk reads a file, takes the walk's name
 * from the file name and hands the text to parseWalk; parseStepLine parses one step on its own.
 * Every reader returns false with the reason in error; quoteWord writes a word that splitWords
 * reads back unchanged.
 */
#include "tests/game/autoplay/Walk.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace brasquel::autoplay {

namespace {

// Stores the reason and returns false, so a parser can fail in one statement: return fail(error,
// usage).
bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Carriage return counts as a blank, so lines read from a file with CRLF endings split and trim
// the same way as LF lines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole word must be a decimal integer within plus or minus 2147483647. strtol stops at the
// first character it cannot use, so "12a" or "1.5" leave end off the terminator and fail. The
// empty check is needed because strtol on "" consumes nothing and still leaves end on the
// terminator.
bool toInt(const std::string& word, int& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != 0 || v < -2147483647L || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

// Numbers of the walk format: decimal digits with an optional sign and fraction (read by hand:
// the C library's reading depends on the locale).
bool toFloat(const std::string& word, float& value) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    double v = 0;
    bool digits = false;
    // The loop's increment sets digits after each digit read, so ".5" and "5." both count as
    // having digits.
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i, digits = true)
        v = v * 10 + (word[i] - '0');
    if (i < word.size() && word[i] == '.') {
        // scale starts at a tenth and shrinks tenfold per fraction digit, so each digit lands in
        // its decimal place.
        double scale = 0.1;
        for (++i; i < word.size() && word[i] >= '0' && word[i] <= '9';
             ++i, digits = true, scale /= 10)
            v += (word[i] - '0') * scale;
    }
    // Example: "-2.25" sets negative, the integer loop gives 2, and the fraction adds 0.2 and
    // 0.05, so value is -2.25. A word with no digit ("", "-", ".") or with anything left over
    // ("1e3", "1.2.3", "1,5") is rejected.
    if (!digits || i != word.size()) return false;
    value = static_cast<float>(negative ? -v : v);
    return true;
}

// A pattern of "matches" must be a well-formed regular expression.
bool checkPattern(const std::string& pattern, std::string& error) {
    // Building a std::regex (ECMAScript grammar by default) is the whole check: a malformed
    // pattern throws regex_error, and that becomes the reason; the built object is discarded.
    try {
        std::regex checked(pattern);
        static_cast<void>(checked);
    } catch (const std::regex_error&) {
        return fail(error, "\"" + pattern + "\" is not a regular expression");
    }
    return true;
}

// Only the exact lowercase words are accepted; on any other word value is left untouched and the
// caller reports the error.
bool toYesNo(const std::string& word, bool& value) {
    if (word == "yes")
        value = true;
    else if (word == "no")
        value = false;
    else
        return false;
    return true;
}

// Reads "PATH [at X Y]" from position i; i is left after it.
bool readTarget(const std::vector<std::string>& w, size_t& i, SWalkTarget& target,
                std::string& error) {
    // An empty quoted word is no path. After the path, "at" is consumed only together with two
    // numbers; any other following word is left at i for the caller, such as the "to" of a drag.
    if (i >= w.size() || w[i].empty()) {
        error = "a node path is missing";
        return false;
    }
    target.path = w[i++];
    if (i < w.size() && w[i] == "at") {
        // The i + 2 >= w.size() test means fewer than two words follow "at". Example: click Btn at
        // 10 20 with i = 1 takes Btn, finds "at" at 2, reads words 3 and 4, and leaves i at 5, the
        // word count.
        if (i + 2 >= w.size() || !toFloat(w[i + 1], target.x) || !toFloat(w[i + 2], target.y)) {
            error = "\"at\" needs two numbers";
            return false;
        }
        target.hasPoint = true;
        i += 3;
    }
    return true;
}

// A region is either "area" with four numbers (five words consumed) or any single word taken as a
// node path. Unlike readTarget, an empty word is accepted here as a path.
bool readRegion(const std::vector<std::string>& w, size_t& i, SWalkRegion& region,
                std::string& error) {
    if (i >= w.size()) {
        error = "a region is missing";
        return false;
    }
    if (w[i] == "area") {
        if (i + 4 >= w.size() || !toFloat(w[i + 1], region.x1) || !toFloat(w[i + 2], region.y1) ||
            !toFloat(w[i + 3], region.x2) || !toFloat(w[i + 4], region.y2)) {
            error = "\"area\" needs four numbers";
            return false;
        }
        region.isArea = true;
        i += 5;
        return true;
    }
    region.path = w[i++];
    return true;
}

// Called only with non-empty words whose first word isHeaderWord accepts. Each keyword checks its
// exact word count, then records into walk or its profile, or fails with its usage as the reason.
// Repeated player, set and upgrades lines add up; repeated seed and active lines overwrite.
bool parseHeader(const std::vector<std::string>& w, SWalk& walk, std::string& error) {
    SWalkProfile& profile = walk.profile;
    const std::string& k = w[0];
    if (k == "seed") {
        int seed = 0;
        // Negative seeds are refused, so the unsigned seed ranges from 0 to 2147483647.
        if (w.size() != 2 || !toInt(w[1], seed) || seed < 0) return fail(error, "seed N");
        walk.seeded = true;
        walk.seed = static_cast<unsigned>(seed);
        return true;
    }
    if (k == "player") {
        if (w.size() != 2 || w[1].empty()) return fail(error, "player NAME");
        profile.players.push_back(w[1]);
        return true;
    }
    if (k == "active") {
        if (w.size() != 2) return fail(error, "active NAME|none");
        // "none" is stored as a word like any name; parseWalk checks every other active name
        // against the player lines.
        profile.active = w[1];
        profile.activeGiven = true;
        return true;
    }
    if (k == "set") {
        if (w.size() != 5) return fail(error, "set NAME|common TYPE KEY VALUE");
        if (w[2] != "int" && w[2] != "bool" && w[2] != "float" && w[2] != "string")
            return fail(error, "the type is int, bool, float or string");
        profile.values.push_back(
            SProfileValue{w[1] == "common" ? std::string() : w[1], w[2], w[3], w[4]});
        return true;
    }
    if (k == "video") {
        // video and display are shorthands: each adds a common-profile value under a fixed key.
        // The renderer word is mapped to the VideoDriver number written into the profile, and the
        // display word to the FullScreen bool.
        const char* driver = w.size() == 2 && w[1] == "opengl" ? "3"
                             : w.size() == 2 && w[1] == "d3d8" ? "1"
                             : w.size() == 2 && w[1] == "d3d9" ? "2"
                                                               : nullptr;
        if (!driver) return fail(error, "video opengl|d3d8|d3d9");
        profile.values.push_back(SProfileValue{"", "int", "VideoDriver", driver});
        return true;
    }
    if (k == "display") {
        if (w.size() != 2 || (w[1] != "windowed" && w[1] != "fullscreen"))
            return fail(error, "display windowed|fullscreen");
        profile.values.push_back(
            SProfileValue{"", "bool", "FullScreen", w[1] == "fullscreen" ? "true" : "false"});
        return true;
    }
    if (k == "profile") {
        if (w.size() != 2 || (w[1] != "kept" && w[1] != "none"))
            return fail(error, "profile kept|none");
        (w[1] == "kept" ? profile.kept : profile.noDataHome) = true;
        return true;
    }
    if (k == "upgrades") {
        if (w.size() != 3 || w[1].empty() || (w[2] != "all" && w[2] != "obligatory"))
            return fail(error, "upgrades NAME all|obligatory");
        profile.upgrades.push_back(SWalkProfile::SUpgrades{w[1], w[2] == "all"});
        return true;
    }
    return fail(error, "unknown word \"" + k + "\"");
}

// The header keywords. parseWalk and parseStepLine use this list to tell header lines from steps,
// so no step may start with one of these words.
bool isHeaderWord(const std::string& word) {
    return word == "player" || word == "active" || word == "set" || word == "video" ||
           word == "display" || word == "profile" || word == "upgrades" || word == "seed";
}

// Works on a copy, so prefixes can be erased while words[0] still names the prefix in messages.
// The order is fixed: short: or full: first, then anytime, then the step word. "anytime short:
// ..." therefore fails as an unknown step "short:".
bool parseStep(const std::vector<std::string>& words, SWalkStep& step, std::string& error) {
    std::vector<std::string> w = words;
    if (w[0] == "short:" || w[0] == "full:") {
        step.form = w[0] == "short:" ? EWalkForm::Short : EWalkForm::Full;
        w.erase(w.begin());
        if (w.empty()) return fail(error, "\"" + words[0] + "\" needs a step");
        // A form prefix is refused on quit, ended and short, so these always run in both forms.
        if (w[0] == "quit" || w[0] == "ended" || w[0] == "short")
            return fail(error, "\"" + words[0] + "\" cannot lead quit, ended or short");
    }
    if (w[0] == "anytime") {
        step.anytime = true;
        w.erase(w.begin());
        if (w.empty()) return fail(error, "\"anytime\" needs a step");
    }
    const std::string& k = w[0];
    size_t i = 1;
    // Checks that reading stopped exactly at the last word, using the i captured by reference.
    // Steps that read a variable number of words end with it; the others compare w.size()
    // directly.
    auto done = [&](const char* usage) {
        if (i != w.size()) return fail(error, std::string("extra words; use: ") + usage);
        return true;
    };
    if (k == "wait") {
        // Either three words (wait scene CLASS) or five (wait scene CLASS dismissing OTHER). The
        // dismissed class goes to key, which leaves name for the awaited class.
        if ((w.size() == 3 || (w.size() == 5 && w[3] == "dismissing" && !w[4].empty())) &&
            w[1] == "scene" && !w[2].empty()) {
            step.kind = EStepKind::WaitScene;
            step.name = w[2];
            if (w.size() == 5) step.key = w[4];
            return true;
        }
        if (w.size() == 2 && w[1] == "minigame") {
            step.kind = EStepKind::WaitMiniGame;
            return true;
        }
        // Milliseconds from 0 up; "wait time -5" or a non-number falls through to the combined
        // usage message.
        if (w.size() == 3 && w[1] == "time" && toInt(w[2], step.number) && step.number >= 0) {
            step.kind = EStepKind::WaitTime;
            return true;
        }
        return fail(error, "wait scene CLASS [dismissing CLASS] | wait minigame | wait time MS");
    }
    if (k == "back") {
        if (w.size() != 2) return fail(error, "back CLASS");
        step.kind = EStepKind::Back;
        step.name = w[1];
        return true;
    }
    if (k == "click" || k == "hover") {
        step.kind = k == "click" ? EStepKind::Click : EStepKind::Hover;
        if (!readTarget(w, i, step.target, error)) return false;
        return done("click|hover PATH [at X Y]");
    }
    if (k == "drag") {
        step.kind = EStepKind::Drag;
        if (!readTarget(w, i, step.target, error)) return false;
        // Example: in "drag A at 1 2 to B", the first target takes A at 1 2 and stops at i = 5 on
        // "to". The second target takes B, leaving i at 7, the word count, so done passes.
        if (i >= w.size() || w[i] != "to")
            return fail(error, "drag PATH [at X Y] to PATH [at X Y]");
        ++i;
        if (!readTarget(w, i, step.to, error)) return false;
        return done("drag PATH [at X Y] to PATH [at X Y]");
    }
    if (k == "key" || k == "keydown" || k == "keyup") {
        step.kind = k == "key"       ? EStepKind::Key
                    : k == "keydown" ? EStepKind::KeyDown
                                     : EStepKind::KeyUp;
        // Modifiers such as ctrl+shift+S stay inside one word; key names are not checked here.
        if (w.size() != 2 || w[1].empty()) return fail(error, k + " KEY");
        step.name = w[1];
        return true;
    }
    if (k == "text") {
        if (w.size() != 2) return fail(error, "text \"TEXT\"");
        step.kind = EStepKind::Text;
        step.name = w[1];
        return true;
    }
    if (k == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained"))
            return fail(error, "focus lost|gained");
        step.kind = EStepKind::Focus;
        step.flag = w[1] == "gained";
        return true;
    }
    if (k == "disk") {
        if (w.size() != 2 || (w[1] != "full" && w[1] != "readonly" && w[1] != "room"))
            return fail(error, "disk full|readonly|room");
        step.kind = EStepKind::Disk;
        // The disk takes no write (full or read-only), or has room.
        step.flag = w[1] != "room";
        // value keeps the word, so full and readonly stay apart while flag only says writes fail.
        step.value = w[1];
        return true;
    }
    if (k == "note") {
        if (w.size() != 2) return fail(error, "note PATH");
        step.kind = EStepKind::Note;
        step.target.path = w[1];
        return true;
    }
    if (k == "short") {
        if (w.size() != 1) return fail(error, "short takes nothing");
        step.kind = EStepKind::Short;
        return true;
    }
    if (k == "expect") {
        if (w.size() < 2) return fail(error, "expect what?");
        const std::string& what = w[1];
        // Five words: the class goes to name, the property to key and the expected text to value.
        if (what == "node" && w.size() == 5) {
            step.kind = EStepKind::ExpectNode;
            step.name = w[2];
            step.key = w[3];
            step.value = w[4];
            step.hasValue = true;
            return true;
        }
        if (what == "changed" && w.size() == 3) {
            step.kind = EStepKind::ExpectChanged;
            step.target.path = w[2];
            return true;
        }
        // Four words give an exact text, and five words with "matches" third give a pattern;
        // w.back() is the value in both cases.
        if (what == "text" && (w.size() == 4 || (w.size() == 5 && w[3] == "matches"))) {
            step.kind = EStepKind::ExpectText;
            step.target.path = w[2];
            step.pattern = w.size() == 5;
            step.value = w.back();
            step.hasValue = true;
            return step.pattern ? checkPattern(step.value, error) : true;
        }
        if (what == "picture" && w.size() == 4) {
            step.kind = EStepKind::ExpectPicture;
            step.target.path = w[2];
            step.value = w[3];
            step.hasValue = true;
            return true;
        }
        // Four or six words; the optional "in CLASS" puts the scene class into name. The yes/no
        // word is checked before "in", so a bad flag reports "yes or no".
        if ((what == "visible" || what == "enabled") && (w.size() == 4 || w.size() == 6)) {
            step.kind = what == "visible" ? EStepKind::ExpectVisible : EStepKind::ExpectEnabled;
            step.target.path = w[2];
            if (!toYesNo(w[3], step.flag)) return fail(error, "yes or no");
            if (w.size() == 6) {
                if (w[4] != "in" || w[5].empty())
                    return fail(error, "expect " + what + " PATH yes|no [in CLASS]");
                step.name = w[5];
            }
            return true;
        }
        if (what == "log" && (w.size() == 3 || w.size() == 4)) {
            step.kind = EStepKind::ExpectLog;
            step.name = w[2];
            // hasValue records whether a hint word was given, since an empty quoted hint would
            // otherwise look like no hint.
            step.hasValue = w.size() == 4;
            if (step.hasValue) step.value = w[3];
            return true;
        }
        if ((what == "profile" || what == "setting") && w.size() == 4) {
            step.kind = what == "profile" ? EStepKind::ExpectProfile : EStepKind::ExpectSetting;
            step.name = w[2];
            step.value = w[3];
            step.hasValue = true;
            return true;
        }
        // Only the five-word form with "matches" makes the profile value a pattern; "setting" has
        // no pattern form.
        if (what == "profile" && w.size() == 5 && w[3] == "matches") {
            step.kind = EStepKind::ExpectProfile;
            step.name = w[2];
            step.pattern = true;
            step.value = w[4];
            step.hasValue = true;
            return checkPattern(step.value, error);
        }
        if (what == "saved" && w.size() == 4 && !w[2].empty()) {
            step.kind = EStepKind::ExpectSaved;
            step.name = w[2];
            step.value = w[3];
            step.hasValue = true;
            return true;
        }
        if (what == "quiet" && w.size() == 2) {
            step.kind = EStepKind::ExpectQuiet;
            return true;
        }
        if (what == "state" && w.size() == 4 && !w[2].empty() && !w[3].empty()) {
            step.kind = EStepKind::ExpectState;
            step.target.path = w[2];
            step.value = w[3];
            step.hasValue = true;
            return true;
        }
        // The optional parts are read in a fixed order, "in CLASS" before "uncovered". Anything
        // left over, including these parts given in the other order, fails through done.
        if (what == "drawn" && w.size() >= 3 && !w[2].empty()) {
            step.kind = EStepKind::ExpectDrawn;
            step.target.path = w[2];
            const char* usage = "expect drawn PATH [in CLASS] [uncovered]";
            i = 3;
            // "in" is taken only when another word follows it; a trailing "in" stays unread and
            // done reports extra words.
            if (i + 1 < w.size() && w[i] == "in") {
                if (w[i + 1].empty()) return fail(error, usage);
                step.name = w[i + 1];
                i += 2;
            }
            if (i < w.size() && w[i] == "uncovered") {
                step.flag = true;
                ++i;
            }
            return done(usage);
        }
        if (what == "opened" && w.size() == 3) {
            step.kind = EStepKind::ExpectOpened;
            step.name = w[2];
            return true;
        }
        if (what == "clock" && w.size() == 3) {
            step.kind = EStepKind::ExpectClock;
            step.value = w[2];
            step.hasValue = true;
            return true;
        }
        if (what == "cursor" && w.size() == 3) {
            step.kind = EStepKind::ExpectCursor;
            if (w[2] != "visible" && w[2] != "hidden" && w[2] != "system")
                return fail(error, "visible, hidden or system");
            // flag is true for visible and for system, the two cases where a cursor shows; value
            // keeps which of the three was asked for.
            step.flag = w[2] != "hidden";
            step.value = w[2];
            return true;
        }
        if (what == "title" && w.size() == 3) {
            step.kind = EStepKind::ExpectTitle;
            step.value = w[2];
            step.hasValue = true;
            return true;
        }
        return fail(error,
                    "expect text PATH [matches] \"TEXT\" | changed PATH | node CLASS KEY \"VALUE\" "
                    "| visible "
                    "PATH yes|no [in CLASS] | enabled PATH yes|no [in CLASS] | log \"TEXT\" "
                    "[\"HINT\"] | profile KEY "
                    "[matches] \"VALUE\" | setting KEY \"VALUE\" | title \"TEXT\" | cursor "
                    "visible|hidden | opened \"FILE\" | quiet | state PATH \"STATE\" | drawn PATH "
                    "[in CLASS] [uncovered] | saved KEY \"VALUE\" | clock \"MM:SS\"");
    }
    if (k == "shot") {
        step.kind = EStepKind::Shot;
        // Checks may come in any order and may repeat. varied and white collect every region
        // given, while a second save or unlike region overwrites the first.
        while (i < w.size()) {
            const std::string& check = w[i++];
            if (check == "notblank") {
                step.shot.notBlank = true;
            } else if (check == "blank") {
                step.shot.blank = true;
            } else if (check == "unlike") {
                step.shot.unlike = true;
                // A region follows unless the next word is another check.
                if (i < w.size() && w[i] != "notblank" && w[i] != "blank" && w[i] != "unlike" &&
                    w[i] != "varied" && w[i] != "white" && w[i] != "save") {
                    step.shot.unlikeInRegion = true;
                    if (!readRegion(w, i, step.shot.unlikeRegion, error)) return false;
                }
            } else if (check == "varied") {
                SWalkRegion region;
                if (!readRegion(w, i, region, error)) return false;
                step.shot.varied.push_back(region);
            } else if (check == "white") {
                SWalkRegion region;
                int percent = 0;
                if (!readRegion(w, i, region, error)) return false;
                // Example: in "white area 0 0 100 50 80", readRegion takes five words and 80 is
                // the percent. 0 or 101 is refused.
                if (i >= w.size() || !toInt(w[i], percent) || percent < 1 || percent > 100)
                    return fail(error, "white REGION PERCENT (1 to 100)");
                ++i;
                step.shot.white.emplace_back(region, percent);
            } else if (check == "save") {
                // A name with '/' is refused, so it stays a single file name inside the shots
                // folder.
                if (i >= w.size() || w[i].empty() || w[i].find('/') != std::string::npos)
                    return fail(error, "save NAME (a file name)");
                step.shot.save = w[i++];
            } else {
                return fail(error, "unknown shot check \"" + check + "\"");
            }
        }
        // blank contradicts notblank, varied and white; unlike may still go with blank.
        if (step.shot.blank &&
            (step.shot.notBlank || !step.shot.varied.empty() || !step.shot.white.empty()))
            return fail(error, "a blank shot has no varied pixels");
        return true;
    }
    if (k == "clickthrough") {
        step.kind = EStepKind::ClickThrough;
        const char* usage = "clickthrough PATH until scene CLASS | until visible PATH";
        // Exactly five words. flag chooses the stop condition: a visible node path in to.path, or
        // a scene class in name.
        if (w.size() != 5 || w[1].empty() || w[2] != "until" ||
            (w[3] != "scene" && w[3] != "visible") || w[4].empty())
            return fail(error, usage);
        step.target.path = w[1];
        step.flag = w[3] == "visible";
        if (step.flag)
            step.to.path = w[4];
        else
            step.name = w[4];
        return true;
    }
    if (k == "minigame") {
        if (w.size() != 2 || (w[1] != "brief" && w[1] != "win" && w[1] != "lose"))
            return fail(error, "minigame brief|win|lose");
        step.kind = EStepKind::MiniGame;
        step.name = w[1];
        return true;
    }
    // Gets the words with the form and anytime prefixes already removed and those fields already
    // set.
    if (k == "tutorial") return parseTutorialStep(w, step, error);
    if (k == "playthrough") {
        const char* usage = "playthrough until map LOCATION | until credits [as NAME]";
        size_t n = w.size();
        // The trailing "as NAME" is removed first by shrinking n, so the rest is matched as if it
        // were absent; without it the player is named Pat. Example: "playthrough until map 3 as
        // Kim" gives n = 6, name Kim, n = 4, number 3.
        if (n >= 2 && w[n - 2] == "as") {
            if (w[n - 1].empty()) return fail(error, usage);
            step.name = w[n - 1];
            n -= 2;
        } else {
            step.name = "Pat";
        }
        step.kind = EStepKind::Playthrough;
        if (n == 3 && w[1] == "until" && w[2] == "credits") {
            step.flag = true;
            return true;
        }
        if (n == 4 && w[1] == "until" && w[2] == "map" && toInt(w[3], step.number) &&
            step.number >= 0)
            return true;
        return fail(error, usage);
    }
    if (k == "quit") {
        // Any int is accepted as an exit code, negative ones too.
        if (w.size() != 2 || !toInt(w[1], step.number)) return fail(error, "quit CODE");
        step.kind = EStepKind::Quit;
        return true;
    }
    if (k == "ended") {
        if (w.size() != 2 || !toInt(w[1], step.number)) return fail(error, "ended CODE");
        step.kind = EStepKind::Ended;
        return true;
    }
    return fail(error, "unknown step \"" + k + "\"");
}

}  // namespace

// Scans the line once. Blanks separate words, and '#' ends the line only where a word would start,
// so "a#b" stays one word. A double quote starts a word that runs to the next unescaped quote; a
// backslash makes the next character literal, and a closing quote ends the word even without a
// blank after it. Example: say "a \"b\"" # x gives say and a "b". On an unclosed quote, words
// holds the words read so far.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                    continue;
                }
                word += c;
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && !isBlank(line[i])) word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

// Escapes only the quote and the backslash, the two characters splitWords treats specially inside
// quotes. Example: a"b becomes "a\"b".
std::string quoteWord(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Resets the step first, so nothing from an earlier step survives. line stays 0 and text keeps the
// line untrimmed, unlike steps read by parseWalk.
bool parseStepLine(const std::string& line, SWalkStep& step, std::string& error) {
    std::vector<std::string> words;
    if (!splitWords(line, words)) return fail(error, "a quote is not closed");
    if (words.empty()) return fail(error, "no step");
    if (isHeaderWord(words[0])) return fail(error, "a header line is no step");
    step = SWalkStep();
    step.text = line;
    return parseStep(words, step, error);
}

// Only the profile and the steps are reset; name, seeded and seed keep what the caller left unless
// a seed line sets them.
bool parseWalk(const std::string& text, SWalk& walk, std::string& error) {
    walk.profile = SWalkProfile();
    walk.steps.clear();
    std::istringstream lines(text);
    std::string line;
    // Counts every line, including blank and comment lines, so errors cite the line as it stands
    // in the file.
    int number = 0;
    bool inSteps = false;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words;
        if (!splitWords(line, words)) {
            error = "line " + std::to_string(number) + ": a quote is not closed";
            return false;
        }
        if (words.empty()) continue;
        std::string why;
        // inSteps turns true at the first step line, after which any header word is refused
        // instead of being parsed.
        if (!inSteps && isHeaderWord(words[0])) {
            if (!parseHeader(words, walk, why)) {
                error = "line " + std::to_string(number) + ": " + why;
                return false;
            }
            continue;
        }
        if (isHeaderWord(words[0])) {
            error = "line " + std::to_string(number) + ": the header comes before the steps";
            return false;
        }
        inSteps = true;
        SWalkStep step;
        step.line = number;
        step.text = line;
        while (!step.text.empty() && isBlank(step.text.back())) step.text.pop_back();
        if (!parseStep(words, step, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        // Checked only after the new line has parsed, so a malformed line after quit reports its
        // own error first.
        if (!walk.steps.empty() && (walk.steps.back().kind == EStepKind::Quit ||
                                    walk.steps.back().kind == EStepKind::Ended)) {
            error = "line " + std::to_string(number) + ": nothing may follow quit or ended";
            return false;
        }
        walk.steps.push_back(step);
    }
    if (walk.steps.empty() ||
        (walk.steps.back().kind != EStepKind::Quit && walk.steps.back().kind != EStepKind::Ended)) {
        error = "the walk must end with quit or ended";
        return false;
    }
    const SWalkProfile& p = walk.profile;
    // These cross-checks run after all lines are read, because a player line may come after the
    // active, upgrades or set line that names it.
    if (p.activeGiven && p.active != "none") {
        bool known = false;
        // known stays true once any player matches, so the scan is a plain linear search over the
        // header's players.
        for (const std::string& player : p.players) known = known || player == p.active;
        if (!known)
            return fail(error,
                        "the active player \"" + p.active + "\" is not a player of the header");
    }
    for (const SWalkProfile::SUpgrades& u : p.upgrades) {
        bool known = false;
        for (const std::string& player : p.players) known = known || player == u.player;
        if (!known)
            return fail(error, "\"upgrades\" names \"" + u.player +
                                   "\", which is not a player of the header");
    }
    for (const SProfileValue& v : p.values) {
        // Values for the common profile carry an empty name and need no player.
        if (v.profile.empty()) continue;
        bool known = false;
        for (const std::string& player : p.players) known = known || player == v.profile;
        if (!known)
            return fail(error,
                        "\"set\" names \"" + v.profile + "\", which is not a player of the header");
    }
    return true;
}

bool loadWalk(const std::string& path, SWalk& walk, std::string& error) {
    // Binary mode keeps CR characters, which splitWords and the trimming in parseWalk treat as
    // blanks.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string name = path;
    // Only '/' separates folders, and only the last extension is removed. Example:
    // "walks/menu.v2.walk" gives the name "menu.v2".
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    walk.name = name;
    if (!parseWalk(text.str(), walk, error)) {
        // Prefixes the path, so messages read "path: line N: reason".
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace brasquel::autoplay
