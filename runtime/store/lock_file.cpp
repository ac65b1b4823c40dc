// Open-file-description locks on single bytes of the lock file.
#include "runtime/store/lock_file.h"

#include <fcntl.h>

namespace corvane {

bool lockByte(int fd, off_t byte, LockKind kind) {
  struct flock lock {};
  lock.l_type = kind == LockKind::Read ? F_RDLCK : kind == LockKind::Write ? F_WRLCK : F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace corvane
