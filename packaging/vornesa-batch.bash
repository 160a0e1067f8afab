# Bash completion of vornesa-batch: its options, the methods, and file names for the file options.

# The options as the program's --help lists them, so that a new one completes at once.
_vornesa_batch_options()
{
    LC_ALL=C "$(dequote "$1")" --help 2>/dev/null | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p'
}

# Whether the word being completed is one of the chunk files that follow --merge.
_vornesa_batch_merging()
{
    local i
    for ((i = cword - 1; i > 0; i--)); do
        if [[ ${words[i]} == --* ]]; then
            [[ ${words[i]} == --merge ]]
            return
        fi
    done
    return 1
}

_vornesa_batch()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --method)
            COMPREPLY=($(compgen -W 'search exact' -- "$cur"))
            return
            ;;
        --points-file | --summary)
            _filedir
            return
            ;;
        --chart)
            _filedir png
            return
            ;;
        --plot | --ratio-plot | --histogram)
            _filedir '@(svg|png)'
            return
            ;;
        --points | --trials | --width | --height | --chart-width | --first-trial | --threads)
            return
            ;;
    esac
    $split && return

    if [[ $cur != -* ]] && _vornesa_batch_merging; then
        _filedir csv
        return
    fi
    COMPREPLY=($(compgen -W "$(_vornesa_batch_options "$1")" -- "$cur"))
} &&
    complete -F _vornesa_batch vornesa-batch
