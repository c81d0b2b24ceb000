#!/usr/bin/perl
# Writes the cells of a cell list (see cells_to_tsv.py) with Spreadsheet::WriteExcel, the
# way a Perl user would: one format per style, write / write_blank per cell and
# merge_cells for merged ranges, column widths, row heights and page breaks through the
# worksheet. The input is streamed, one line at a time.
#
# usage: write_writeexcel.pl CELLS.tsv OUT.xls [--parse-only]
#   --parse-only  reads and splits the input but writes nothing (the input's own cost)
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my @EDGES = qw(left top right bottom diagdown diagup);

my $parse_only = grep { $_ eq '--parse-only' } @ARGV;
my @args = grep { $_ ne '--parse-only' } @ARGV;
die "usage: write_writeexcel.pl CELLS.tsv OUT.xls [--parse-only]\n" unless @args == 2;
my ($cells_path, $out_path) = @args;

sub unescape {
    my ($text) = @_;
    $text =~ s/\\(.)/$1 eq 't' ? "\t" : $1 eq 'n' ? "\n" : $1/ge;
    return $text;
}

open(my $cells, '<:encoding(UTF-8)', $cells_path) or die "$cells_path: $!\n";
if ($parse_only) {
    while (my $line = <$cells>) {
        chomp $line;
        my @f = split /\t/, $line, -1;
    }
    exit 0;
}

my $workbook = Spreadsheet::WriteExcel->new($out_path) or die "$out_path: $!\n";
$workbook->compatibility_mode(0);

# Custom palette entries 8..63, one per distinct colour, in order of first use.
my %palette;
sub colour {
    my ($bgr) = @_;
    return $palette{$bgr} if exists $palette{$bgr};
    my $index = 8 + keys %palette;
    die "more than 56 distinct colours\n" if $index > 63;
    $workbook->set_custom_color($index, $bgr & 0xFF, ($bgr >> 8) & 0xFF, ($bgr >> 16) & 0xFF);
    return $palette{$bgr} = $index;
}

sub make_format {
    my @f = @_;  # id font size color charset bold italic underline strike horz vert wrap
                 # rotation format pattern fill back, then style,color per edge
    my $format = $workbook->add_format();
    $format->set_font(unescape($f[1]));
    $format->set_size($f[2]);
    $format->set_color(colour($f[3]));
    $format->set_font_charset($f[4]);
    $format->set_bold(700) if $f[5];
    $format->set_italic(1) if $f[6];
    $format->set_underline(1) if $f[7];
    $format->set_font_strikeout(1) if $f[8];
    $format->set_text_h_align($f[9]);
    $format->set_text_v_align($f[10]);
    $format->set_text_wrap(1) if $f[11];
    # The rotation byte as stored in the file; set_rotation only takes -90..90 degrees.
    $format->{_rotation} = $f[12] if $f[12];
    # A code of digits alone would be taken as a built-in format number: "0" is number 1.
    my $code = unescape($f[13]);
    $format->set_num_format($code eq '0' ? 1 : $code) if length $code;
    if ($f[14]) {
        $format->set_pattern($f[14]);
        $format->set_fg_color(colour($f[15]));
        $format->set_bg_color(colour($f[16]));
    }
    my %edge;
    for my $k (0 .. $#EDGES) {
        $edge{$EDGES[$k]} = [$f[17 + 2 * $k], $f[18 + 2 * $k]];
    }
    for my $name (qw(left top right bottom)) {
        my ($line, $bgr) = @{$edge{$name}};
        next unless $line;
        my $set = "set_$name";
        my $set_color = "set_${name}_color";
        $format->$set($line);
        $format->$set_color(colour($bgr));
    }
    my ($down, $up) = ($edge{diagdown}, $edge{diagup});
    if ($down->[0] || $up->[0]) {
        my $line = $down->[0] ? $down : $up;
        $format->set_diag_type(($down->[0] ? 1 : 0) | ($up->[0] ? 2 : 0));
        $format->set_diag_border($line->[0]);
        $format->set_diag_color(colour($line->[1]));
    }
    return $format;
}

my (%formats, $sheet, @breaks);

sub finish_sheet {
    $sheet->set_h_pagebreaks(@breaks) if $sheet && @breaks;
}

sub write_value {
    my ($kind, $row, $col, $value, $format) = @_;
    if ($kind eq 's') {
        $sheet->write_string($row, $col, unescape($value), $format);
    } elsif ($kind eq 'n') {
        $sheet->write_number($row, $col, $value, $format);
    } else {
        $sheet->write_blank($row, $col, $format);
    }
}

while (my $line = <$cells>) {
    chomp $line;
    my @f = split /\t/, $line, -1;
    my $tag = $f[0];
    if ($tag eq 'V') {
        write_value($f[1], $f[2], $f[3], $f[5], $formats{$f[4]});
    } elsif ($tag eq 'M') {
        my ($kind, $top, $left, $bottom, $right, $style, $value) = @f[1 .. 7];
        my $format = $formats{$style};
        write_value($kind, $top, $left, $value, $format);
        for my $row ($top .. $bottom) {
            for my $col ($left .. $right) {
                next if $row == $top && $col == $left;
                $sheet->write_blank($row, $col, $format);
            }
        }
        $sheet->merge_cells($top, $left, $bottom, $right);
    } elsif ($tag eq 'R') {
        # Twips as points; nudged so that the module's truncation keeps the exact twips.
        my $points = $f[2] / 20;
        $points += 1e-9 if int($points * 20) != $f[2];
        $sheet->set_row($f[1], $points);
    } elsif ($tag eq 'C') {
        # The module only writes whole-pixel widths: the width in characters whose pixel
        # width is that of the 1/256-character units (7 pixels a character, 5 of padding).
        my $pixels = int($f[2] * 7 / 256 + 0.5);
        my $chars = $pixels < 12 ? $pixels / 12 : ($pixels - 5) / 7;
        $sheet->set_column($f[1], $f[1], $chars + 1e-9);
    } elsif ($tag eq 'B') {
        push @breaks, $f[1];
    } elsif ($tag eq 'S') {
        finish_sheet();
        @breaks = ();
        $sheet = $workbook->add_worksheet(unescape($f[1]));
        $sheet->set_paper(9);
        $sheet->set_print_scale(100);
        $sheet->set_portrait();
        $sheet->set_margins(0);
        $sheet->set_header('', 0);
        $sheet->set_footer('', 0);
    } elsif ($tag eq 'X') {
        $formats{$f[1]} = make_format(@f[1 .. $#f]);
    }
}
finish_sheet();
$workbook->close() or die "$out_path: cannot write\n";
