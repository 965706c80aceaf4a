/* A file system that does not answer, as an NFS or CIFS mount whose server
 * has gone away: its root can be looked at, but every question about
 * anything below it waits until the file system is told to end.
 *   tavik-hangfs MOUNTPOINT [LIBFUSE-OPTION...]
 * Stays in the foreground, one thread (one question waits, the others queue
 * behind it, as with a dead server). SIGTERM or SIGINT ends it and unmounts;
 * a question that was waiting then fails with ENOTCONN. */
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static volatile sig_atomic_t ending = 0;
static struct fuse* mounted = NULL;

static void on_end(int sig)
{
    (void)sig;
    ending = 1;
    if (mounted)
        fuse_exit(mounted); /* sets a flag */
}

/* The loop runs on this thread only: nothing else is answered meanwhile. */
static int wait_for_ever(void)
{
    while (!ending)
        pause();
    return -ENOTCONN;
}

static int hang_getattr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    (void)fi;
    if (strcmp(path, "/") == 0) {
        memset(st, 0, sizeof *st);
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    return wait_for_ever();
}

static int hang_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                        enum fuse_readdir_flags flags)
{
    (void)path, (void)buf, (void)fill, (void)offset, (void)fi, (void)flags;
    return wait_for_ever();
}

static int hang_open(const char* path, struct fuse_file_info* fi)
{
    (void)path, (void)fi;
    return wait_for_ever();
}

static void* hang_init(struct fuse_conn_info* conn, struct fuse_config* cfg)
{
    (void)conn;
    mounted = fuse_get_context()->fuse;
    /* The kernel would otherwise keep what it was told and not ask again. */
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    /* fuse_main's own handlers end the loop only once the waiting question
     * returns; these make it return. */
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_end;
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGINT, &sa, NULL);
    return NULL;
}

static const struct fuse_operations operations = {
    .getattr = hang_getattr,
    .open = hang_open,
    .readdir = hang_readdir,
    .init = hang_init,
};

int main(int argc, char** argv)
{
    if (argc < 2) {
        static const char usage[] = "usage: tavik-hangfs MOUNTPOINT\n";
        (void)!write(2, usage, sizeof usage - 1);
        return 2;
    }
    /* Further arguments are libfuse's own options (-d shows each question). */
    char* args[16] = {argv[0], "-f", "-s", argv[1]};
    int n = 4;
    for (int i = 2; i < argc && n < 15; ++i)
        args[n++] = argv[i];
    args[n] = NULL;
    return fuse_main(n, args, &operations, NULL);
}
