#!/usr/bin/perl
# Log fixtures for the end-to-end test.
#   e2e-log.pl make PATH   writes a log of three records and a stray tail
#   e2e-log.pl check PATH  checks PATH.old is that log and PATH its correction
use strict;
use warnings;

my $RECORD = 312;

sub record {
    my ($label, $frequency, $seed) = @_;
    my $bytes = join '', map { chr(($seed + 7 * $_ + 1) % 256) } 0 .. $RECORD - 1;
    substr($bytes, 46, 1 + length $label) = chr(length $label) . $label;
    substr($bytes, 64, 8) = pack('d<', $frequency);
    return $bytes;
}

sub original {
    return record('20m', 14070000.0, 1) . record('17m', 18100000.0, 2)
        . record('160m', -1.0, 3) . "\xAA\xBB";
}

sub corrected {
    return record('20m', 14000000.0, 1) . record('17m', 18100000.0, 2)
        . record('160m', 1800000.0, 3);
}

sub slurp {
    my ($path) = @_;
    open my $in, '<:raw', $path or die "cannot read $path: $!\n";
    local $/;
    return scalar <$in>;
}

my ($command, $path) = @ARGV;
die "usage: $0 make|check PATH\n" unless $command && $path;
if ($command eq 'make') {
    open my $out, '>:raw', $path or die "cannot write $path: $!\n";
    print {$out} original();
    close $out or die "cannot write $path: $!\n";
} elsif ($command eq 'check') {
    slurp("$path.old") eq original() or die "$path.old is not the untouched log\n";
    slurp($path) eq corrected() or die "$path is not the corrected log\n";
} else {
    die "usage: $0 make|check PATH\n";
}
