/*
 * Turns level data into text and puts such a text on disk. WriteLevelText builds the whole string
 * in memory, settings first and cells last, without touching a file. SaveLevelText takes any text
 * and knows nothing of its layout, so the two meet only in the caller. A save runs in a fixed
 * order: create, copy permissions, write, flush, close, rename. The only state shared between
 * calls is the counter that makes temporary names differ.
 */
#include "board/level_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace mirlobo {
namespace {

std::string Num(int v) {
    return std::to_string(v);
}

// The clamp keeps each layer to one character, so a cell token stays two wide: THRIVING gives '8',
// and a value of 12 would give '9'.
char Digit(SquareTypes t) {
    return static_cast<char>('0' + std::clamp(static_cast<int>(t), 0, 9));
}

// The catalogue index of a goal entry's ingredient kind: the kind with its name and picture.
int KindOf(const CollectedIngredients& e, const std::vector<CollectedIngredients>& catalogue, size_t k) {
    // Name and picture must both match, and the first match wins. An entry that matches no kind
    // falls back to its own position k in the goal list.
    for (size_t j = 0; j < catalogue.size(); ++j)
        if (catalogue[j].name == e.name && catalogue[j].sprite == e.sprite) return static_cast<int>(j);
    return static_cast<int>(k);
}

}  // namespace

std::string WriteLevelText(const LevelData& d, const std::vector<CollectedIngredients>& catalogue) {
    const LevelData start;
    std::string out;
    auto line = [&](const std::string& s) {
        out += s;
        out += '\n';
    };
    line("MODE " + Num(static_cast<int>(d.target)));
    line("SIZE " + Num(d.maxCols) + "/" + Num(d.maxRows));
    line("LIMIT " + Num(static_cast<int>(d.limitType)) + "/" + Num(d.Limit));
    line("COLOR LIMIT " + Num(d.colorLimit));
    line("STARS " + Num(d.star1) + "/" + Num(d.star2) + "/" + Num(d.star3));
    if (d.target == Target::SCORE || d.starsTargetCount != start.starsTargetCount)
        line("GETSTARS " + Num(static_cast<int>(d.starsTargetCount)));
    // Counts are written for every entry, checked or not, so they keep their positions: counts 5,
    // 0 and 3 give "5/0/3".
    if (!d.ingrTarget.empty()) {
        std::string counts;
        for (const CollectedIngredients& e : d.ingrTarget)
            counts += (counts.empty() ? "" : "/") + Num(e.count);
        line("COLLECT COUNT " + counts);
    }
    std::string items;
    if (d.target == Target::ITEMS) {
        // The colours are a prefix of the six entries: the loader sets them from the start.
        for (CollectItems c : d.collectItems) {
            if (c == CollectItems::None) break;
            // The text holds colour indexes while the enum is one higher, so Item3 followed by
            // Item1 is written as "2/0".
            items += (items.empty() ? "" : "/") + Num(static_cast<int>(c) - 1);
        }
    } else if (d.target == Target::COLLECT) {
        // Stops at the first unchecked entry; a checked one after it is not listed.
        for (size_t k = 0; k < d.ingrTarget.size() && d.ingrTarget[k].check; ++k)
            items += (items.empty() ? "" : "/") + Num(KindOf(d.ingrTarget[k], catalogue, k));
    }
    if (!items.empty()) line("COLLECT ITEMS " + items);
    if (d.target == Target::BOMBS || d.bombsCollect != start.bombsCollect || d.bombTimer != start.bombTimer)
        line("BOMBS " + Num(d.bombsCollect) + "/" + Num(d.bombTimer));
    if (d.TargetCages > 0 || d.cageHP != start.cageHP) line("CAGE " + Num(d.cageHP));
    // A negative width becomes 0 here; converted directly to size_t it would be a huge column
    // count.
    const size_t cols = static_cast<size_t>(std::max(d.maxCols, 0));
    for (int r = 0; r < d.maxRows; ++r) {
        std::string row;
        for (size_t c = 0; c < cols; ++c) {
            // Row-major index: with 9 columns, row 2 and column 3 give 2 * 9 + 3 = 21. Cells past
            // the end of a short list are written as a default SquareBlocks.
            const size_t i = static_cast<size_t>(r) * cols + c;
            const SquareBlocks b = i < d.levelSquaresFile.size() ? d.levelSquaresFile[i] : SquareBlocks{};
            if (c > 0) row += ' ';
            // Floor digit first, then obstacle: BLOCK under WIREBLOCK is "23".
            row += Digit(b.block);
            row += Digit(b.obstacle);
        }
        line(row);
    }
    return out;
}

bool SaveLevelText(const std::string& path, std::string_view text, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    if (path.empty()) return fail("no file name to save to");
    // "Levels/7" splits into "Levels" and "7", "/7" into "/" and "7", and a bare "7" gets the
    // folder ".".
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return fail(path + ": not a file name");
    // A name of its own per save: saves from two threads or two processes never share one.
    static std::atomic<unsigned> counter{0};
    // It must be in the target's folder because rename cannot cross file systems. For "Levels/7",
    // process 412 and counter 0 this gives "Levels/.7.saving-412-0".
    const std::string tmp = (dir == "/" ? "" : dir) + "/." + name + ".saving-" + std::to_string(getpid()) +
                            "-" + std::to_string(counter.fetch_add(1));
    // O_EXCL makes the open fail on an existing name instead of writing into a file left there.
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(tmp + ": cannot create the temporary file (" + std::strerror(errno) + ")");
    // For failures while fd is still open. errno is copied first because close and unlink may
    // overwrite it.
    auto abandon = [&](const std::string& what) {
        const int err = errno;
        close(fd);
        unlink(tmp.c_str());
        return fail(what + " (" + std::strerror(err) + ")");
    };
    struct stat old {};
    // Only an existing regular file passes on its mode; otherwise the new file keeps 0666 less the
    // umask.
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(tmp + ": cannot give the temporary file the permissions of " + path);
    size_t done = 0;
    // A write may take only part of the text: if 600 of 1000 bytes go out, the next turn offers
    // the remaining 400.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = EIO;
            return abandon(tmp + ": cannot write the level text");
        }
        done += static_cast<size_t>(n);
    }
    // Flushing must come before the rename, or a crash could leave the final name on data that
    // never reached the disk.
    if (fsync(fd) != 0) return abandon(tmp + ": cannot flush the level text to the disk");
    // Close can still report a write error. abandon is not used from here on, as it would close fd
    // a second time.
    if (close(fd) != 0) {
        const int err = errno;
        unlink(tmp.c_str());
        return fail(tmp + ": cannot close the temporary file (" + std::strerror(err) + ")");
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        unlink(tmp.c_str());
        return fail(path + ": cannot replace the file with the saved text (" + std::strerror(err) + ")");
    }
    // The rename itself reaches the disk with the folder's entry; a folder that cannot be
    // flushed (some file systems refuse) leaves the save done all the same.
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace mirlobo
