// Larger pipe buffers for streams that turn out to be big.
#ifndef COMMON_PIPE_H_
#define COMMON_PIPE_H_

// If `fd` is a pipe smaller than 1 MiB, asks the kernel to make it 1 MiB
// (what an unprivileged process may ask for by default). A writer then
// runs ahead of its reader, and a reader behind its writer, by more than
// one buffer, instead of both taking turns on 64 KiB. Only a hint: a
// refusal, or a descriptor that is no pipe, changes nothing.
void widen_pipe(int fd);

#endif  // COMMON_PIPE_H_
