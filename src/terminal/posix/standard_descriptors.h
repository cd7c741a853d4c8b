#pragma once
// Standard input, output and error, each taken before anything else is
// opened, even where the program was started with one of them closed.

namespace terminal::posix {

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no
// pipe or file of the program or of its tools lands there and is taken for
// the keyboard, the screen or the error stream. Each is opened the other way
// round from its use (input for writing, output for reading), so that using
// it fails with EBADF as on the closed descriptor: a closed input is the end
// of input, a closed output an error.
class StandardDescriptors {
public:
    StandardDescriptors();
};

// The descriptor is open for writing: not an output closed at start (nor
// one opened for reading only, which is as good as closed).
bool Writable(int fd);

}  // namespace terminal::posix
