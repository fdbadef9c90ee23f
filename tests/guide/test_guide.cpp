// The user guide in Help/src: every link and picture leads to a file that
// exists and goes into the compiled guide, and every anchor is there.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives an empty string when the file can't be opened, so an unreadable page yields no references
// and no anchors rather than an error.
QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files listed under [FILES] of the help project.
QSet<QString> ProjectFiles(const QDir &guide) {
    // inFiles turns on at the [FILES] header and off at any other section header, e.g.
    // "[OPTIONS]\nTitle=T\n\n[FILES]\nindex.html" yields only index.html; blank lines are skipped.
    QSet<QString> files;
    bool inFiles = false;
    for (const QString &raw : ReadText(guide.filePath("help.hhp")).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('['))
            inFiles = line == QLatin1String("[FILES]");
        else if (inFiles && !line.isEmpty())
            files.insert(line);
    }
    return files;
}

bool HasAnchor(const QString &page, const QString &anchor) {
    // The anchor is escaped so that characters such as dots match literally; the attribute must be
    // id or name with a double-quoted value, compared case-sensitively.
    const QRegularExpression id(
        QStringLiteral("\\b(id|name)=\"%1\"").arg(QRegularExpression::escape(anchor)));
    return id.match(page).hasMatch();
}

// What is wrong with one local link or picture of `page`.
QStringList CheckTarget(const QDir &guide, const QSet<QString> &listed, const QString &page,
                        const QString &attribute, const QString &target) {
    // Splits at the first '#': "task.html#steps" gives file task.html and anchor steps, while
    // "#top" gives an empty file, so the page itself is checked.
    const qsizetype hash = target.indexOf('#');
    const QString file = hash < 0 ? target : target.left(hash);
    const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
    // cleanPath turns a name such as "images/./shot.png" into the form help.hhp lists.
    const QString path = file.isEmpty() ? page : QDir::cleanPath(file);
    const QString where = QStringLiteral("%1: %2").arg(page, target);
    // A missing target yields a single problem and skips the listing and anchor checks; src names
    // a picture, while href and value name links.
    if (!QFile::exists(guide.filePath(path)))
        return {where + (attribute == u"src" ? " (missing picture)" : " (broken link)")};
    QStringList problems;
    if (!listed.contains(path))
        problems << where + " (not listed in help.hhp)";
    // The anchor is sought in the target's text; in the walk test "#top" fails on index.html
    // because only extra.html has name="top".
    if (!anchor.isEmpty() && !HasAnchor(ReadText(guide.filePath(path)), anchor))
        problems << where + " (no such anchor)";
    return problems;
}

// Walks every page of the guide folder; one line per problem.
QStringList GuideProblems(const QString &folder) {
    const QDir guide(folder);
    const QSet<QString> listed = ProjectFiles(guide);
    // value catches the page addresses in the param entries of the .hhc contents file.
    const QRegularExpression reference(QStringLiteral("\\b(href|src|value)=\"([^\"]*)\""));
    QStringList problems;
    // Each file help.hhp lists must exist, even if no page refers to it, as gone.html shows.
    for (const QString &listedFile : listed)
        if (!QFile::exists(guide.filePath(listedFile)))
            problems << QStringLiteral("help.hhp: %1 (missing file)").arg(listedFile);
    // Sorted by name so the problems come in a stable order; only the folder's own files are
    // walked, and pictures in subfolders are reached only through references.
    QStringList pages = guide.entryList({"*.html", "*.hhc"}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        // Only .html pages must be listed; the contents file is walked for its links but need not
        // be listed.
        if (page.endsWith(".html") && !listed.contains(page))
            problems << QStringLiteral("%1 (not listed in help.hhp)").arg(page);
        auto matches = reference.globalMatch(ReadText(guide.filePath(page)));
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QString attribute = match.captured(1);
            const QString target = match.captured(2);
            // In the contents file only the pages' addresses are links.
            if (attribute == u"value" && !target.endsWith(".html") && !target.contains(".html#"))
                continue;
            if (target.contains(':') || target.startsWith("//"))
                continue; // http:, https:, mailto:
            problems << CheckTarget(guide, listed, page, attribute, target);
        }
    }
    return problems;
}

// ASSERT_TRUE here returns from this helper only, so the calling test goes on after a failed
// write.
void Write(const QTemporaryDir &dir, const QString &name, const QByteArray &text) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(text);
}

} // namespace

TEST(Guide, EveryLinkAndPictureOfTheGuideLeadsToAListedFile) {
    const QString guide = QStringLiteral(KELVANE_SOURCE_DIR "/Help/src");
    // Without this, a wrong folder would have no pages and the walk would report no problems.
    ASSERT_TRUE(QFile::exists(guide + "/index.html"));
    // Comparing the joined text to "" prints every problem when the test fails.
    EXPECT_EQ(GuideProblems(guide).join('\n').toStdString(), "");
}

TEST(Guide, TheWalkFindsBrokenLinksMissingPicturesAndUnlistedFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("images");
    // gone.html is listed but never written, while extra.html is written but not listed.
    Write(dir, "help.hhp", "[OPTIONS]\nTitle=T\n\n[FILES]\nindex.html\ntask.html\ngone.html\n");
    Write(dir, "index.html",
          "<a href=\"task.html\">fine</a> <a href=\"task.html#steps\">anchor</a>"
          " <a href=\"https://example.org/\">web</a> <a href=\"#top\">own anchor</a>"
          " <a href=\"lost.html\">lost</a> <img src=\"images/none.png\">"
          " <img src=\"images/shot.png\"> <a href=\"task.html#nowhere\">bad anchor</a>"
          " <a href=\"extra.html\">unlisted</a>");
    Write(dir, "task.html", "<h2 id=\"steps\">Steps</h2><a href=\"index.html\">back</a>");
    Write(dir, "extra.html", "<p name=\"top\">x</p>");
    Write(dir, "images/shot.png", "png");
    Write(dir, "toc.hhc",
          "<param name=\"Local\" value=\"task.html\">"
          "<param name=\"Local\" value=\"missing.html\">");

    QStringList problems = GuideProblems(dir.path());
    // Sorted because the listed files come from a QSet, whose order is unspecified.
    problems.sort();
    // task.html#steps, the https link and task.html in the contents file pass; images/shot.png
    // exists but is unlisted, and missing.html is broken.
    EXPECT_EQ(problems, (QStringList{
                            "extra.html (not listed in help.hhp)",
                            "help.hhp: gone.html (missing file)",
                            "index.html: #top (no such anchor)",
                            "index.html: extra.html (not listed in help.hhp)",
                            "index.html: images/none.png (missing picture)",
                            "index.html: images/shot.png (not listed in help.hhp)",
                            "index.html: lost.html (broken link)",
                            "index.html: task.html#nowhere (no such anchor)",
                            "toc.hhc: missing.html (broken link)",
                        }))
        << problems.join('\n').toStdString();
}

TEST(Guide, TheCompiledGuideHoldsEveryListedFile) {
    const QDir guide(QStringLiteral(KELVANE_SOURCE_DIR "/Help/src"));
    QFile compiled(QStringLiteral(KELVANE_SOURCE_DIR "/Help/help.chm"));
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
    // A compiled guide names each of its files in plain text in its directory.
    const QByteArray bytes = compiled.readAll();
    QStringList absent;
    for (const QString &file : ProjectFiles(guide))
        if (!bytes.contains(QByteArray("/") + file.toUtf8()))
            absent << file;
    absent.sort();
    EXPECT_EQ(absent.join(' ').toStdString(), "") << "rebuild the guide with scripts/build-help.sh";
}
