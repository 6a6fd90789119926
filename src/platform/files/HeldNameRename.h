#pragma once

// A rename that replaces nothing on a file system that cannot be asked for
// that (RENAME_NOREPLACE refused: FAT and exFAT through FUSE, NFS, CIFS).
// Looking whether the new name is free and then renaming leaves a moment in
// which another program may make a file of that name, which the rename
// would then replace. Instead the new name is held first, by an object of
// our own made only where the name is free (an empty file, or an empty
// folder for a folder, made exclusively), and the rename replaces that
// placeholder alone: whoever comes to the name meanwhile finds it taken.
// Right before the rename the name is looked at once more, and where it no
// longer holds the placeholder as made (another object in its place, or one
// that a program opened to write), nothing is renamed and the name is left
// as it is.
//
// Some drivers do not rename an object over another at all (fusefat keeps a
// folder from replacing a folder). Such a driver, having refused the
// placeholder, would refuse any object at that name just the same, and the
// kernel never puts a folder over a file or a file over a folder: there the
// placeholder is removed and the rename made plainly, which replaces nothing
// either.
class HeldNameRename {
public:
    // Renames `from` to `to`, names in the folder held open by `folder` (or
    // paths with AT_FDCWD). False with errno where it did not: EEXIST where
    // the name is taken, or was taken while it was held.
    static bool Rename(int folder, const char *from, const char *to);

    // Tests: called once the name is held, right before it is looked at
    // again, with the folder and the name, as another program could act there.
    using Held = void (*)(int folder, const char *name);
    static void SetHeldForTesting(Held held);

private:
    // The object made to hold the name, as a look at it told.
    struct Placeholder {
        unsigned long long Device = 0;
        unsigned long long Inode = 0;
        bool Directory = false;
        // Its last change, of its contents and of its status: an open that
        // truncates it changes both, even before anything is written.
        long long Modified = 0;
        long long Changed = 0;
    };
    static bool hold(int folder, const char *to, bool directory, Placeholder &placeholder);
    static bool stillOurs(int folder, const char *to, const Placeholder &placeholder);
    static void release(int folder, const char *to, const Placeholder &placeholder);
    static bool renamedPlainly(int folder, const char *from, const char *to);
};
