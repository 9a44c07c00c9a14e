/* Fills an unmounted NTFS image (made by mkntfs) from a drive description, through libntfs-3g.
 *
 * Usage: ntfs-fill IMAGE DESCRIPTION
 *
 * A description has one entry a line; "#" starts a comment. Paths are absolute, with "\" or "/", and may be
 * quoted ("\Folder with spaces\a.txt"); missing parent folders are made. Options follow as key=value.
 *
 *   volume size=64M cluster=4096 label=Test letter=N    read by tools/drives.sh, ignored here
 *   dir PATH [compressed] [attrib=hidden,system,readonly,archive]
 *   file PATH [size=BYTES] [text="CONTENT"] [compressed] [short=NAME~1.EXT] [attrib=...]
 *   stream PATH NAME [size=BYTES] [text="CONTENT"]       an alternate data stream of an existing file or folder
 *   link EXISTING NEWPATH                                another name (hard link) of an existing file
 *   deep PATH LEVELS [name=PART]                         PATH\PART01\PART02\...\PARTnn with the file "bottom.txt"
 *   random COUNT [seed=N] [under=PATH]                   COUNT files and folders with realistic names
 *
 * Sizes take the suffixes K, M and G (1024-based). A file in a compressed folder is compressed too. Names are
 * UTF-8; anything Windows can't name is refused with the line's number.
 */
#define _GNU_SOURCE
#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <ntfs-3g/types.h>
#include <ntfs-3g/attrib.h>
#include <ntfs-3g/dir.h>
#include <ntfs-3g/inode.h>
#include <ntfs-3g/logging.h>
#include <ntfs-3g/security.h>
#include <ntfs-3g/unistr.h>
#include <ntfs-3g/volume.h>

/* The entry's kind counts as a word too, which leaves 15 for its arguments. */
#define MAX_TOKENS 16
#define MAX_PATH_BYTES 32768

/* Set while the image is mounted; fail unmounts it only then. */
static ntfs_volume *volume;
static const char *description_name;
static int line_number;
static long created;

/* Ends the program, and callers rely on that: the code after a failed check runs on as if the
   check had passed. Entries made by earlier lines are not rolled back. */
static void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "ntfs-fill: %s:%d: ", description_name, line_number);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    if (volume)
        ntfs_umount(volume, FALSE);
    exit(1);
}

/* ---- Tokens: words separated by blanks; double quotes group, a backslash inside quotes is kept as it is. ---- */

static int split_line(char *line, char **tokens)
{
    int count = 0;
    char *p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        /* "#" starts a comment only where a word would start: a#b is one word, and a quoted "#1"
           is kept. */
        if (!*p || *p == '#')
            break;
        if (count == MAX_TOKENS)
            fail("too many words");
        /* Words are unquoted in place. Dropping quotes lets out fall behind p, so text="a b"
           becomes the single word text=a b. The tokens point into line and last only as long as
           its contents. */
        char *out = p;
        tokens[count++] = out;
        int quoted = 0;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                quoted = !quoted;
            else
                *out++ = *p;
            p++;
        }
        if (quoted)
            fail("a quote is not closed");
        /* The blank must be passed before the 0 is written. In a word without quotes out equals p,
           and a 0 put there first would look like the end of the line. */
        if (*p)
            p++;
        *out = 0;
    }
    return count;
}

/* Returns NULL when the key is absent, "" when it stands alone, and otherwise the text after "=":
   for the key size, size=4K gives "4K". The first match wins, and the result points into the
   token. */
static const char *option(char **tokens, int count, int first, const char *key)
{
    size_t length = strlen(key);
    for (int i = first; i < count; i++) {
        if (strncmp(tokens[i], key, length) == 0 && tokens[i][length] == '=')
            return tokens[i] + length + 1;
        if (strcmp(tokens[i], key) == 0)
            return "";
    }
    return NULL;
}

static void check_options(char **tokens, int count, int first, const char *const *known)
{
    for (int i = first; i < count; i++) {
        /* Only the part before "=" is compared, and its length must match as well, so a mere
           beginning of a known key is refused. */
        size_t length = strcspn(tokens[i], "=");
        int found = 0;
        for (const char *const *k = known; *k; k++)
            if (strlen(*k) == length && strncmp(*k, tokens[i], length) == 0)
                found = 1;
        if (!found)
            fail("unknown option \"%s\"", tokens[i]);
    }
}

/* Also reads the counts, levels and seeds of other entries, so "random 2K" asks for 2048 entries.
   The number is decimal and the suffix may be in either case: "64k" gives 64 << 10 = 65536, while
   "4KB" fails on the leftover B. An empty text fails too, which catches a bare "size". */
static long long parse_size(const char *text)
{
    char *end;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (errno || end == text || value < 0)
        fail("\"%s\" is no size", text);
    switch (toupper((unsigned char)*end)) {
    case 0: break;
    case 'K': value <<= 10; end++; break;
    case 'M': value <<= 20; end++; break;
    case 'G': value <<= 30; end++; break;
    default: fail("\"%s\" is no size", text);
    }
    if (*end)
        fail("\"%s\" is no size", text);
    return value;
}

static le32 parse_attrib(const char *text)
{
    static const struct { const char *name; le32 flag; } names[] = {
        {"readonly", FILE_ATTR_READONLY}, {"hidden", FILE_ATTR_HIDDEN},
        {"system", FILE_ATTR_SYSTEM},     {"archive", FILE_ATTR_ARCHIVE},
    };
    le32 result = 0;
    char copy[256];
    /* strtok writes into the text it splits, so it works on a copy and the token stays whole. */
    snprintf(copy, sizeof copy, "%s", text);
    for (char *word = strtok(copy, ","); word; word = strtok(NULL, ",")) {
        size_t i = 0;
        while (i < sizeof names / sizeof names[0] && strcmp(names[i].name, word) != 0)
            i++;
        if (i == sizeof names / sizeof names[0])
            fail("unknown attribute \"%s\"", word);
        result |= names[i].flag;
    }
    return result;
}

/* ---- Names and paths ---- */

static void check_name(const char *name)
{
    if (!*name)
        fail("an empty name");
    if (!strcmp(name, ".") || !strcmp(name, ".."))
        fail("\"%s\" can't be a name", name);
    /* The bytes must be unsigned: as signed chars the bytes of UTF-8 letters would be negative and
       count as control characters. None of them can match the ASCII list. */
    for (const unsigned char *p = (const unsigned char *)name; *p; p++)
        if (*p < 32 || strchr("<>:\"/\\|?*", *p))
            fail("\"%s\" holds a character that Windows doesn't allow in names", name);
    /* The empty name was refused above, so length - 1 is a valid index. */
    size_t length = strlen(name);
    if (name[length - 1] == ' ' || name[length - 1] == '.')
        fail("\"%s\" ends with a space or a dot", name);
}

static int to_unicode(const char *name, ntfschar **out)
{
    *out = NULL;
    /* The library allocates the result and the caller frees it. The length is in UTF-16 units, so
       a character outside the basic plane counts as two. The limit of 255 also lets callers pass
       the length as a u8. */
    int length = ntfs_mbstoucs(name, out);
    if (length <= 0)
        fail("\"%s\" is not valid UTF-8", name);
    if (length > 255)
        fail("\"%s\" is longer than 255 characters", name);
    return length;
}

/* Splits "\a\b\c" into its parent "/a/b" and its last name "c"; the buffers hold MAX_PATH_BYTES. */
static void split_path(const char *path, char *parent, char *name)
{
    if (path[0] != '\\' && path[0] != '/')
        fail("\"%s\" is not an absolute path", path);
    char normal[MAX_PATH_BYTES];
    size_t n = 0;
    /* Brings the path to one form: backslashes become slashes, runs of them shrink to one and
       trailing ones go. "\a\\b\" turns into "/a/b", which gives the parent "/a" and the name "b". */
    for (const char *p = path; *p; p++) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && n > 0 && normal[n - 1] == '/')
            continue;
        if (n + 1 >= sizeof normal)
            fail("the path is too long");
        normal[n++] = c;
    }
    while (n > 1 && normal[n - 1] == '/')
        n--;
    normal[n] = 0;
    if (n <= 1)
        fail("the root has no name");
    char *last = strrchr(normal, '/');
    strcpy(name, last + 1);
    /* Only the last name is checked here. Names further up are checked when open_folder has to
       make them and splits their paths in turn. */
    check_name(name);
    if (last == normal)
        strcpy(parent, "/");
    else {
        *last = 0;
        strcpy(parent, normal);
    }
}

/* out = parent + "/" + name, both within MAX_PATH_BYTES. */
static void join_path(char *out, const char *parent, const char *name)
{
    /* The root already is a slash, so it counts as empty here: "/" and "a" give "/a", not "//a". */
    const char *base = strcmp(parent, "/") ? parent : "";
    if (strlen(base) + 1 + strlen(name) >= MAX_PATH_BYTES)
        fail("the path is too long");
    sprintf(out, "%s/%s", base, name);
}

static ntfs_inode *open_path(const char *path)
{
    return ntfs_pathname_to_inode(volume, NULL, path);
}

static int is_directory(ntfs_inode *ni)
{
    return (ni->mrec->flags & MFT_RECORD_IS_DIRECTORY) != 0;
}

/* Returns the new inode open, and the caller must close it: with close_in while dir is still open,
   with close_inode once dir is closed. */
static ntfs_inode *create_in(ntfs_inode *dir, const char *name, mode_t type)
{
    ntfschar *uname;
    int length = to_unicode(name, &uname);
    ntfs_inode *ni = ntfs_create(dir, 0, uname, (u8)length, type);
    /* Saved at once, because free may change errno before the message is built. */
    int error = errno;
    free(uname);
    if (!ni)
        fail("can't create \"%s\": %s", name, strerror(error));
    /* Counts files and folders for the summary in main; hard links and streams don't pass through
       here. */
    created++;
    return ni;
}

/* Opens the folder at the "/"-separated path, making it and its parents where missing. */
static ntfs_inode *open_folder(const char *path)
{
    /* The recursion climbs until a folder exists, at the latest the root, and makes the missing
       ones on the way back. For "/a/b/c" with only "/a" present it opens "/a", then makes b and c. */
    ntfs_inode *ni = open_path(path);
    if (ni) {
        if (!is_directory(ni))
            fail("\"%s\" is a file, not a folder", path);
        return ni;
    }
    char parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES];
    split_path(path, parent, name);
    ntfs_inode *dir = open_folder(parent);
    ni = create_in(dir, name, S_IFDIR);
    /* The parent is closed before the child is handed out, so that closing the child later can
       open it again to update the name there. */
    ntfs_inode_close(dir);
    return ni;
}

static void close_inode(ntfs_inode *ni)
{
    if (ntfs_inode_close(ni))
        fail("can't write an inode: %s", strerror(errno));
}

/* Closes an inode whose folder is still open: libntfs-3g can't open that folder a second time to update the name. */
static void close_in(ntfs_inode *ni, ntfs_inode *dir)
{
    if (ntfs_inode_close_in_dir(ni, dir))
        fail("can't write an inode: %s", strerror(errno));
}

/* ---- Contents ---- */

static const char filler[] = "The quick brown fox jumps over the lazy dog. 0123456789\r\n";

/* Text wins over size when both are given. With neither, or with a size of 0, nothing is written.
   The attribute must exist already: a new file has its unnamed one, and entry_stream adds a named
   one first. */
static void write_attribute(ntfs_inode *ni, ntfschar *stream, int stream_length, const char *text, long long size)
{
    ntfs_attr *na = ntfs_attr_open(ni, AT_DATA, stream, (u32)stream_length);
    if (!na)
        fail("can't open the data: %s", strerror(errno));
    if (text) {
        size_t length = strlen(text);
        if (ntfs_attr_pwrite(na, 0, (s64)length, text) != (s64)length)
            fail("can't write the data: %s", strerror(errno));
    } else if (size > 0) {
        static char block[65536];
        /* The block is static and starts as zeros, so a first byte of 0 means it isn't filled yet.
           The text is repeated without its closing 0. */
        if (!block[0])
            for (size_t i = 0; i < sizeof block; i++)
                block[i] = filler[i % (sizeof filler - 1)];
        for (long long done = 0; done < size;) {
            /* A size of 100000 is written as 65536 and then 34464 bytes. The pattern starts afresh
               with each block, and a short write counts as a failure. */
            long long part = size - done < (long long)sizeof block ? size - done : (long long)sizeof block;
            if (ntfs_attr_pwrite(na, done, part, block) != part)
                fail("can't write the data: %s", strerror(errno));
            done += part;
        }
    }
    ntfs_attr_close(na);
}

static void set_attrib(ntfs_inode *ni, le32 flags)
{
    /* The flags already set are merged in, so that one call doesn't undo another, as when a folder
       is both compressed and hidden. */
    le32 value = ni->flags | flags;
    if (ntfs_set_ntfs_attrib(ni, (const char *)&value, sizeof value, 0))
        fail("can't set the attributes: %s", strerror(errno));
}

static void compress_file(ntfs_inode *ni)
{
    if (volume->cluster_size > 4096)
        fail("NTFS compresses only on volumes with clusters of 4096 bytes or less");
    if (ntfs_attr_set_flags(ni, AT_DATA, AT_UNNAMED, 0, ATTR_IS_COMPRESSED, ATTR_COMPRESSION_MASK))
        fail("can't compress: %s", strerror(errno));
    ni->flags |= FILE_ATTR_COMPRESSED;
    /* The flags are kept twice, in the file's own record and beside its name in the folder's
       index; each mark gets one of them written. */
    NInoSetDirty(ni);
    NInoFileNameSetDirty(ni);
}

/* Gives the file at path its 8.3 name; libntfs-3g closes both inodes it is given. */
static void set_short_name(const char *parent, const char *name, const char *short_name)
{
    char full[MAX_PATH_BYTES];
    join_path(full, parent, name);
    ntfs_inode *dir = open_path(parent);
    /* The lookup gives a full file reference, or -1 when the name isn't there; MREF takes the
       record number out of it. A folder that didn't open ends in the same failure below. */
    u64 number = dir ? ntfs_inode_lookup_by_mbsname(dir, name) : (u64)-1;
    ntfs_inode *ni = number != (u64)-1 ? ntfs_inode_open(volume, MREF(number)) : NULL;
    if (!ni)
        fail("can't open \"%s\" again", full);
    if (ntfs_set_ntfs_dos_name(ni, dir, short_name, strlen(short_name), 0))
        fail("can't give \"%s\" the short name \"%s\": %s", name, short_name, strerror(errno));
}

/* ---- Entries ---- */

static void entry_dir(char **tokens, int count)
{
    static const char *const known[] = {"compressed", "attrib", NULL};
    if (count < 2)
        fail("dir needs a path");
    check_options(tokens, count, 2, known);
    char path[MAX_PATH_BYTES], parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES];
    /* Splitting and joining again yields the normal form of the path and refuses the root, so "dir
       \" fails. */
    split_path(tokens[1], parent, name);
    join_path(path, parent, name);
    /* A folder that exists already is no error: the options are then applied to it. Files made in
       it before it was compressed stay as they are, since only new ones take the flag over. */
    ntfs_inode *ni = open_folder(path);
    if (option(tokens, count, 2, "compressed"))
        set_attrib(ni, FILE_ATTR_COMPRESSED);
    const char *attrib = option(tokens, count, 2, "attrib");
    if (attrib)
        set_attrib(ni, parse_attrib(attrib));
    close_inode(ni);
}

static void entry_file(char **tokens, int count)
{
    static const char *const known[] = {"size", "text", "compressed", "short", "attrib", NULL};
    if (count < 2)
        fail("file needs a path");
    check_options(tokens, count, 2, known);
    char parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES];
    split_path(tokens[1], parent, name);
    const char *size = option(tokens, count, 2, "size");
    const char *text = option(tokens, count, 2, "text");
    const char *short_name = option(tokens, count, 2, "short");
    const char *attrib = option(tokens, count, 2, "attrib");
    ntfs_inode *dir = open_folder(parent);
    ntfs_inode *ni = create_in(dir, name, S_IFREG);
    /* Closed before the file is, so that the folder can be opened again, both by set_short_name
       and when the file's name is updated. */
    close_inode(dir);
    if (short_name) {
        /* The short name goes on while the file is new: libntfs-3g re-links the names for it. */
        close_inode(ni);
        set_short_name(parent, name, short_name);
        char path[MAX_PATH_BYTES];
        join_path(path, parent, name);
        ni = open_path(path);
        if (!ni)
            fail("can't open \"%s\" again", tokens[1]);
    }
    /* Compression is switched on while the file is still empty, so that the content written next
       is compressed. */
    if (option(tokens, count, 2, "compressed"))
        compress_file(ni);
    write_attribute(ni, AT_UNNAMED, 0, text, size ? parse_size(size) : 0);
    if (attrib)
        set_attrib(ni, parse_attrib(attrib));
    close_inode(ni);
}

static void entry_stream(char **tokens, int count)
{
    static const char *const known[] = {"size", "text", NULL};
    if (count < 3)
        fail("stream needs a path and a stream name");
    check_options(tokens, count, 3, known);
    char parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES], path[MAX_PATH_BYTES];
    split_path(tokens[1], parent, name);
    join_path(path, parent, name);
    /* The stream's name follows the rules for file names, so it can't hold a colon, which
       separates file and stream in Windows paths. */
    check_name(tokens[2]);
    ntfs_inode *ni = open_path(path);
    if (!ni)
        fail("\"%s\" does not exist", tokens[1]);
    ntfschar *stream;
    int length = to_unicode(tokens[2], &stream);
    /* Adds the stream empty; write_attribute then opens it by the same name, which is why the name
       is freed only after that. */
    if (ntfs_attr_add(ni, AT_DATA, stream, (u8)length, NULL, 0))
        fail("can't add the stream \"%s\": %s", tokens[2], strerror(errno));
    const char *size = option(tokens, count, 3, "size");
    write_attribute(ni, stream, length, option(tokens, count, 3, "text"), size ? parse_size(size) : 0);
    free(stream);
    close_inode(ni);
}

static void entry_link(char **tokens, int count)
{
    if (count != 3)
        fail("link needs an existing path and a new one");
    char parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES], path[MAX_PATH_BYTES];
    split_path(tokens[1], parent, name);
    join_path(path, parent, name);
    ntfs_inode *ni = open_path(path);
    if (!ni)
        fail("\"%s\" does not exist", tokens[1]);
    if (is_directory(ni))
        fail("\"%s\" is a folder; only files have hard links", tokens[1]);
    /* Reuses the buffers of the first path, which is no longer needed once ni is open. The new
       name's folder is made where missing. */
    split_path(tokens[2], parent, name);
    ntfs_inode *dir = open_folder(parent);
    ntfschar *uname;
    int length = to_unicode(name, &uname);
    if (ntfs_link(ni, dir, uname, (u8)length))
        fail("can't link \"%s\": %s", tokens[2], strerror(errno));
    free(uname);
    close_inode(dir);
    close_inode(ni);
}

static void entry_deep(char **tokens, int count)
{
    static const char *const known[] = {"name", NULL};
    if (count < 3)
        fail("deep needs a path and a number of levels");
    check_options(tokens, count, 3, known);
    /* Zero levels are allowed and put bottom.txt straight into PATH. */
    long long levels = parse_size(tokens[2]);
    const char *part = option(tokens, count, 3, "name");
    if (!part || !*part)
        part = "Level";
    char parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES], path[MAX_PATH_BYTES];
    split_path(tokens[1], parent, name);
    join_path(path, parent, name);
    ntfs_inode *dir = open_folder(path);
    /* Each level is made through the open folder above it and not by its path, so the tree can get
       deeper than MAX_PATH_BYTES would allow. "deep \d 3 name=Sub" makes
       /d/Sub01/Sub02/Sub03/bottom.txt; from level 100 on the number simply takes three digits. */
    for (long long level = 1; level <= levels; level++) {
        char folder[300];
        snprintf(folder, sizeof folder, "%s%02lld", part, level);
        check_name(folder);
        ntfs_inode *next = create_in(dir, folder, S_IFDIR);
        /* Only after the next folder exists can this one be closed, and it goes before its child
           does. */
        close_inode(dir);
        dir = next;
    }
    ntfs_inode *bottom = create_in(dir, "bottom.txt", S_IFREG);
    write_attribute(bottom, AT_UNNAMED, 0, "the bottom of a deep tree\r\n", 0);
    close_in(bottom, dir);
    close_inode(dir);
}

/* ---- Random realistic trees: the same seed gives the same names on every machine. ---- */

static uint64_t random_state;

/* Every call moves random_state on, so adding, dropping or moving a call changes the names and
   sizes that follow for a given seed. entry_random sets the state first. */
static uint32_t next_random(void)
{
    /* splitmix64: small, fast and the same everywhere. */
    uint64_t z = (random_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (uint32_t)((z ^ (z >> 31)) >> 32);
}

/* Needs a true array, as sizeof on a pointer would give a wrong count. Each use draws one number. */
#define PICK(list) list[next_random() % (sizeof list / sizeof list[0])]

/* The position of a word decides when it is picked, so adding or reordering words changes the
   trees of existing seeds. */
static const char *const folder_words[] = {
    "Documents", "Projects", "Photos", "Music", "Invoices", "Archive", "Backup", "Reports", "Drafts", "Clients",
    "Source", "Build", "Assets", "Holiday", "Taxes", "Letters", "Scans", "Downloads", "Old", "Shared", "Team",
    "Übersicht", "Projekte", "Fotos", "Rechnungen", "Année 2021", "Résumés", "Документы", "写真", "資料", "Προσφορές",
    "Meeting notes", "node_modules", "src", "include", "lib", "tests", "docs", "bin", "obj", "Release", "Debug",
};
static const char *const file_words[] = {
    "report", "Invoice", "IMG_", "DSC", "notes", "budget", "Budget", "Quarterly Report", "minutes", "contract",
    "Vertrag", "Angebot", "Präsentation", "résumé", "photo", "scan", "draft", "final", "final (2)", "copy of ",
    "main", "utils", "index", "readme", "CHANGELOG", "setup", "config", "data", "export", "backup", "Screenshot ",
    "Zusammenfassung", "Lebenslauf", "Сводка", "報告書", "メモ", "Ταξίδι", "song", "track ", "Track ", "invoice_",
};
/* The empty entry at the end gives names without an extension. */
static const char *const extensions[] = {
    ".txt", ".docx", ".doc", ".xlsx", ".pdf", ".jpg", ".JPG", ".png", ".mp3", ".zip", ".cpp", ".h", ".py", ".log",
    ".xml", ".json", ".html", ".csv", ".pptx", ".exe", ".dll", ".ini", ".md", ".bak", ".tmp", ".7z", ".mov", "",
};

static void random_file_name(char *out, size_t size)
{
    const char *word = PICK(file_words);
    switch (next_random() % 4) {
    case 0: snprintf(out, size, "%s%s", word, PICK(extensions)); break;
    /* IMG_ with 42 and .jpg gives IMG_0042.jpg. */
    case 1: snprintf(out, size, "%s%04u%s", word, next_random() % 10000, PICK(extensions)); break;
    case 2:
        /* The years run from 2000 to 2026, and the days stop at 28 so that the date exists in
           every month. */
        snprintf(out, size, "%s %04u-%02u-%02u%s", word, 2000 + next_random() % 27, 1 + next_random() % 12,
                 1 + next_random() % 28, PICK(extensions));
        break;
    default: snprintf(out, size, "%s_%u%s", word, next_random() % 1000, PICK(extensions)); break;
    }
    /* A name must not end with a blank or a dot (words like "copy of " with no extension). */
    size_t n = strlen(out);
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '.'))
        out[--n] = 0;
}

/* The names made in one folder so far. NTFS indexes names ignoring case, so "lib" and "Lib" collide. */
struct name_set {
    /* fill_random makes at most 39 files and 6 folders in one folder, so 64 places are enough. */
    char names[64][96];
    unsigned count;
};

/* Returns 1 and remembers the name if it is new, 0 if it is taken or doesn't fit. Callers then
   skip the entry without another try, so a folder may get fewer entries than were drawn. */
static int take_name(struct name_set *set, const char *name)
{
    for (unsigned i = 0; i < set->count; i++)
        if (strcasecmp(set->names[i], name) == 0)
            return 0;
    if (set->count == sizeof set->names / sizeof set->names[0] || strlen(name) >= sizeof set->names[0])
        return 0;
    strcpy(set->names[set->count++], name);
    return 1;
}

/* Fills one folder with files and sub-folders until *remaining entries are made. */
static void fill_random(ntfs_inode *dir, long long *remaining, int depth)
{
    /* Up to 39 files and, above depth 12, one to six sub-folders. The first call has depth 1, so
       folders at depth 12 hold only files and the recursion ends there. */
    unsigned files = next_random() % 40;
    unsigned folders = depth < 12 ? 1 + next_random() % 6 : 0;
    char name[600];
    /* Starts empty, which is right only because the folder itself was just made and holds nothing
       yet. */
    struct name_set used = {.count = 0};
    for (unsigned i = 0; i < files && *remaining > 0; i++) {
        random_file_name(name, sizeof name);
        if (!take_name(&used, name))
            continue;
        ntfs_inode *ni = create_in(dir, name, S_IFREG);
        /* Most contents stay resident in the record; a few reach into clusters, so that a million files fit in a
         * few gigabytes. Larger sizes are set without writing, which leaves the image's zeros as content. */
        unsigned roll = next_random() % 100;
        /* Of 100 rolls, 20 give an empty file, 77 a size of 0 to 699 and 3 a size of 700 to 66235. */
        long long size = roll < 20 ? 0 : roll < 97 ? next_random() % 700 : 700 + next_random() % 65536;
        if (size <= 700)
            write_attribute(ni, AT_UNNAMED, 0, NULL, size);
        else {
            ntfs_attr *na = ntfs_attr_open(ni, AT_DATA, AT_UNNAMED, 0);
            if (!na || ntfs_attr_truncate(na, size))
                fail("can't size a random file: %s", strerror(errno));
            ntfs_attr_close(na);
        }
        /* The folder stays open for the entries still to come, hence close_in. */
        close_in(ni, dir);
        (*remaining)--;
    }
    for (unsigned i = 0; i < folders && *remaining > 0; i++) {
        snprintf(name, sizeof name, "%s", PICK(folder_words));
        /* One folder in three gets a number, such as "Photos 42". */
        if (next_random() % 3 == 0)
            snprintf(name + strlen(name), sizeof name - strlen(name), " %u", next_random() % 100);
        if (!take_name(&used, name))
            continue;
        ntfs_inode *sub = create_in(dir, name, S_IFDIR);
        (*remaining)--;
        /* The count is shared by the whole recursion and goes depth first, so one branch can use
           it up before its siblings are made. */
        fill_random(sub, remaining, depth + 1);
        close_in(sub, dir);
    }
}

static void entry_random(char **tokens, int count)
{
    static const char *const known[] = {"seed", "under", NULL};
    if (count < 2)
        fail("random needs a number of entries");
    check_options(tokens, count, 2, known);
    long long remaining = parse_size(tokens[1]);
    const char *seed = option(tokens, count, 2, "seed");
    /* Each random entry starts the generator anew, with 1 when no seed is given, so its draws
       don't depend on the entries before it. */
    random_state = seed ? (uint64_t)parse_size(seed) : 1;
    const char *under = option(tokens, count, 2, "under");
    char parent[MAX_PATH_BYTES], name[MAX_PATH_BYTES], path[MAX_PATH_BYTES] = "/";
    /* The root is set apart because split_path refuses it. A bare "under" means the root as well. */
    if (under && *under && strcmp(under, "\\") && strcmp(under, "/")) {
        split_path(under, parent, name);
        join_path(path, parent, name);
    }
    ntfs_inode *root = strcmp(path, "/") ? open_folder(path) : open_path("/");
    if (!root)
        fail("can't open the root folder");
    /* The top level is wide, as on a real disk; each round adds another branch until the count is reached. */
    int round = 0;
    while (remaining > 0) {
        char top[64];
        /* The round number makes every top-level name new; an existing one is skipped. */
        snprintf(top, sizeof top, "%s %d", PICK(folder_words), ++round);
        if (ntfs_inode_lookup_by_mbsname(root, top) != (u64)-1)
            continue;
        ntfs_inode *sub = create_in(root, top, S_IFDIR);
        /* The branch's own folder counts too, so with a count of 1 it is made and stays empty. */
        remaining--;
        fill_random(sub, &remaining, 1);
        close_in(sub, root);
    }
    close_inode(root);
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: ntfs-fill IMAGE DESCRIPTION\n");
        return 2;
    }
    if (!setlocale(LC_ALL, "C.UTF-8"))
        setlocale(LC_ALL, "");
    description_name = argv[2];
    /* libntfs-3g says why a call failed only through its log. */
    ntfs_log_set_handler(ntfs_log_handler_stderr);
    ntfs_log_set_levels(NTFS_LOG_LEVEL_ERROR | NTFS_LOG_LEVEL_PERROR | NTFS_LOG_LEVEL_CRITICAL);
    /* Opened before the image is mounted, so a missing description leaves the image untouched.
       Errors up to the loop are printed directly, as there is no line yet for fail to name. */
    FILE *description = fopen(argv[2], "r");
    if (!description) {
        fprintf(stderr, "ntfs-fill: can't read %s: %s\n", argv[2], strerror(errno));
        return 1;
    }
    volume = ntfs_mount(argv[1], NTFS_MNT_EXCLUSIVE);
    if (!volume) {
        fprintf(stderr, "ntfs-fill: can't open the NTFS image %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    static const struct { const char *kind; void (*handle)(char **, int); } kinds[] = {
        {"dir", entry_dir},   {"file", entry_file},   {"stream", entry_stream},
        {"link", entry_link}, {"deep", entry_deep},   {"random", entry_random},
    };
    static char line[MAX_PATH_BYTES];
    time_t start = time(NULL);
    while (fgets(line, sizeof line, description)) {
        line_number++;
        size_t n = strlen(line);
        /* A full buffer without a line end means that the line goes on; its rest would be read as
           an entry of its own. A shorter last line without a line end is fine. */
        if (n == sizeof line - 1 && line[n - 1] != '\n')
            fail("the line is too long");
        /* Cutting at either character accepts Windows line ends too. */
        line[strcspn(line, "\r\n")] = 0;
        char *tokens[MAX_TOKENS];
        int count = split_line(line, tokens);
        if (count == 0 || !strcmp(tokens[0], "volume"))
            continue;
        size_t k = 0;
        while (k < sizeof kinds / sizeof kinds[0] && strcmp(kinds[k].kind, tokens[0]) != 0)
            k++;
        if (k == sizeof kinds / sizeof kinds[0])
            fail("unknown entry \"%s\"", tokens[0]);
        /* The handler gets the kind as word 0, so its arguments start at tokens[1]. */
        kinds[k].handle(tokens, count);
    }
    fclose(description);
    /* Unmounting can still have data to write, so a failure here makes the whole run fail. */
    if (ntfs_umount(volume, FALSE)) {
        volume = NULL;
        fprintf(stderr, "ntfs-fill: can't close the image: %s\n", strerror(errno));
        return 1;
    }
    fprintf(stderr, "ntfs-fill: %ld entries in %ld s\n", created, (long)(time(NULL) - start));
    return 0;
}
